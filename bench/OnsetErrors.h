#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <vector>

namespace kelvora::bench {

// Moments in nanoseconds of the monotonic clock, one a line; a line opening with '#' is a note.
std::vector<std::int64_t> ReadMoments(std::istream& lines);

// The note "# within N ns" that says how far the writer's own moments may lie from the truth.
std::optional<std::int64_t> StatedUncertainty(std::istream& lines);

struct OnsetErrors {
    // Each recovered onset less the nearest true one, in milliseconds.
    std::vector<double> Differences;
    // Recovered onsets with no true one within the window, and true ones no recovered one took.
    std::size_t Unmatched = 0;
    std::size_t Missed = 0;
};

// Pairs each recovered onset with the nearest true one, if that lies within window nanoseconds:
// the events lie seconds apart, a wrong pairing would be off by far more.
OnsetErrors CompareOnsets(const std::vector<std::int64_t>& truth,
                          const std::vector<std::int64_t>& recovered, std::int64_t window);

} // namespace kelvora::bench
