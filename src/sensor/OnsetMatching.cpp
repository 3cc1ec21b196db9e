/*
 * Pairs events greedily: each recorded onset, in the order given, takes the first free sensor
 * onset whose lag fits the window, and what nobody took is counted as unexpected.
 */
#include "sensor/OnsetMatching.h"

#include <algorithm>

namespace kelvora {

OnsetMatches MatchOnsets(std::span<const std::chrono::nanoseconds> recorded,
                         std::span<const std::chrono::nanoseconds> sensed, ChainOrder order,
                         LagWindow window) {
    // Sorted so that the first fit is the earliest one; the caller's list need not be in order.
    std::vector<std::chrono::nanoseconds> remaining(sensed.begin(), sensed.end());
    std::ranges::sort(remaining);
    std::vector<bool> taken(remaining.size(), false);
    OnsetMatches matches;
    for (const std::chrono::nanoseconds program : recorded) {
        std::optional<std::chrono::nanoseconds> lag;
        for (std::size_t i = 0; i < remaining.size() && !lag; ++i) {
            // With a window of 0 to 50 ms, a program onset at 100 ms and sensor onsets at 90 and
            // 130 ms, SensorAfterProgram rejects -10 ms and takes 30 ms.
            const auto candidate = order == ChainOrder::SensorAfterProgram ? remaining[i] - program
                                                                           : program - remaining[i];
            if (!taken[i] && candidate >= window.Shortest && candidate <= window.Longest) {
                taken[i] = true;
                lag = candidate;
            }
        }
        // Pushed even when empty, so that Lags[i] belongs to recorded[i].
        matches.Lags.push_back(lag);
    }
    matches.Unexpected = static_cast<std::size_t>(std::ranges::count(taken, false));
    return matches;
}

} // namespace kelvora
