#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "sensor/ChainCheckRule.h"

namespace kelvora {

// How a check runs: first the dark screen or the silence that sets the threshold, then the
// events, then a little more recording for the last one's lag.
struct ChainCheckPlan {
    std::chrono::milliseconds Quiet{};
    int Events = 0;
    // The light check's random moments: each flash this long after the one before.
    std::chrono::milliseconds ShortestGap{};
    std::chrono::milliseconds LongestGap{};
    std::chrono::milliseconds DiscShown{};
    std::chrono::milliseconds Tail{};
    // What the person is asked to do while the check records.
    std::string_view Instructions;
};

const ChainCheckPlan& PlanOf(ChainCheckKind kind);

// The light check's gaps, drawn at random so that nothing periodic (the sound server's cycle,
// the display's refresh) lines up with the flashes.
std::vector<std::chrono::milliseconds> FlashGaps(const ChainCheckPlan& plan, std::mt19937& random);

} // namespace kelvora
