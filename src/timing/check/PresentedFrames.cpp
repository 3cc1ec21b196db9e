/*
 * Turns presentation reports into frame reports, keeping the compositor's counter if it rises with
 * every report and otherwise counting refresh periods between the stamps.
 */
#include "timing/check/PresentedFrames.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kelvora {

namespace {

// One repeated or falling number anywhere rejects the counter for the whole list, so a series is
// numbered in one way throughout. A list of one frame or none passes.
bool CounterCounts(const std::vector<PresentedFrame>& frames) {
    return std::adjacent_find(frames.begin(), frames.end(),
                              [](const PresentedFrame& a, const PresentedFrame& b) {
                                  return b.Sequence <= a.Sequence;
                              }) == frames.end();
}

std::int64_t Microseconds(std::chrono::nanoseconds time) {
    return std::chrono::duration_cast<std::chrono::microseconds>(time).count();
}

} // namespace

std::vector<FrameReport> FrameReportsFromPresented(const std::vector<PresentedFrame>& frames) {
    std::vector<FrameReport> reports;
    const bool counted = CounterCounts(frames);
    std::uint64_t counter = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (counted) {
            counter = frames[i].Sequence;
        } else if (i > 0) {
            // Stamps 50 ms apart at a refresh of 16.67 ms round to 3 counts. The lower bound of 1
            // keeps the counter rising when two stamps nearly coincide, and keeps a negative
            // quotient away from the unsigned cast.
            const double periods =
                static_cast<double>((frames[i].Stamp - frames[i - 1].Stamp).count()) /
                static_cast<double>(PlanningPeriod(frames[i]).count());
            counter += static_cast<std::uint64_t>(std::max(1.0, std::round(periods)));
        }
        reports.push_back({Microseconds(frames[i].Stamp), counter});
    }
    return reports;
}

} // namespace kelvora
