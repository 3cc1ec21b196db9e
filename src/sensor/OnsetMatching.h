#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace kelvora {

// Which of the two onsets of one event comes first along the chain: the light reaches the
// sensor after the program's onset, the click is heard before the program stamps the press.
enum class ChainOrder { SensorAfterProgram, SensorBeforeProgram };

// The lags, from the earlier onset of an event to the later one, that can belong to one event.
struct LagWindow {
    std::chrono::nanoseconds Shortest{};
    std::chrono::nanoseconds Longest{};
};

struct OnsetMatches {
    // One per onset the program recorded, in its order; none where the sensor found nothing.
    std::vector<std::optional<std::chrono::nanoseconds>> Lags;
    // Onsets the sensor found that belong to no recorded one: a flicker, a knock on the desk.
    std::size_t Unexpected = 0;
};

// Pairs each recorded onset with the earliest sensor onset not yet taken whose lag lies in the
// window. Both lists on the monotonic clock; the events must lie farther apart than the window
// is wide, which the checks' random spacing ensures.
OnsetMatches MatchOnsets(std::span<const std::chrono::nanoseconds> recorded,
                         std::span<const std::chrono::nanoseconds> sensed, ChainOrder order,
                         LagWindow window);

} // namespace kelvora
