/*
 * Turns a seed and two bounds into a delay, the same one for the same input.
 */
#include "experiment/DelayDraw.h"

namespace kelvora {

std::int32_t DelayDraw::DrawMs(std::uint64_t seed, std::int32_t start, std::int32_t end) {
    generator_.seed(seed);
    // Subtracting in 64 bits keeps extreme bounds from overflowing.
    const std::int64_t span = std::int64_t{end} - std::int64_t{start};
    const auto width = static_cast<std::uint64_t>(span < 0 ? -span : span);
    const std::uint64_t draw = generator_() >> 1;
    // Bounds 100 and 500 give offsets 0 to 399, so 500 is not drawn.
    const std::uint64_t offset = width == 0 ? 0 : draw % width;
    return static_cast<std::int32_t>(std::int64_t{start} + static_cast<std::int64_t>(offset));
}

double DelaySeconds(std::int32_t delayMs) {
    return static_cast<double>(static_cast<float>(delayMs) / 1000.0f);
}

} // namespace kelvora
