#pragma once

#include <cstdint>
#include <random>

namespace kelvora {

// The random delay of a trial. The generator is seeded afresh for every draw.
class DelayDraw {
public:
    // start + (a non-negative 63-bit draw mod |end - start|), or start when the bounds are equal;
    // reversed bounds give [start, 2 * start - end - 1].
    std::int32_t DrawMs(std::uint64_t seed, std::int32_t start, std::int32_t end);

private:
    std::mt19937_64 generator_;
};

// The quotient is formed in single precision and then widened.
double DelaySeconds(std::int32_t delayMs);

} // namespace kelvora
