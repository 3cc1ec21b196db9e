/*
 * Holds the fixed plans of the two checks and draws the light check's gaps. The click plan leaves
 * its gaps and disc time at zero, because the person sets the pace; its 40 events are 20 clicks,
 * each a press and a release.
 */
#include "sensor/ChainCheckPlan.h"

#include <algorithm>

namespace kelvora {

namespace {

using std::chrono::milliseconds;

// Forty flashes take about a minute; the gaps stay longer than the light rule's lag window.
const ChainCheckPlan LightPlan{milliseconds(2000),
                               40,
                               milliseconds(900),
                               milliseconds(1800),
                               milliseconds(250),
                               milliseconds(500),
                               "Keep the light sensor over the disc's place. The disc flashes "
                               "40 times; the report follows."};

// Each click is two events, the press and the release.
const ChainCheckPlan ClickPlan{milliseconds(2000),
                               40,
                               {},
                               {},
                               {},
                               milliseconds(500),
                               "Keep the microphone beside the mouse. Click the left button 10 "
                               "times, then the right button 10 times, about once a second."};

} // namespace

const ChainCheckPlan& PlanOf(ChainCheckKind kind) {
    return kind == ChainCheckKind::Light ? LightPlan : ClickPlan;
}

std::vector<std::chrono::milliseconds> FlashGaps(const ChainCheckPlan& plan, std::mt19937& random) {
    // Both ends can be drawn, and the shortest gap must not exceed the longest. The light plan's
    // 900 to 1800 ms average 1350 ms, so 40 gaps take about 54 s.
    std::uniform_int_distribution<milliseconds::rep> gap(plan.ShortestGap.count(),
                                                         plan.LongestGap.count());
    std::vector<milliseconds> gaps;
    // A negative count would turn into a huge size in the cast.
    gaps.reserve(static_cast<std::size_t>(std::max(plan.Events, 0)));
    for (int i = 0; i < plan.Events; ++i) {
        gaps.emplace_back(gap(random));
    }
    return gaps;
}

} // namespace kelvora
