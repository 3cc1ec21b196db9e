/*
 * Reduces frame reports to a mean period, its standard deviation and a count of missed frames, and
 * picks percentiles from lists of durations. AnalyseFrames walks the reports once to collect
 * plausible periods per frame and gaps in the counter. The mean, the spread and the median that
 * sets the limit for a late frame are then taken from the collected periods.
 */
#include "timing/check/FrameStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kelvora {

namespace {

constexpr std::size_t MinimumIntervals = 50;
constexpr double ShortestFrameMs = 4.0;
constexpr double LongestFrameMs = 40.0;
// A frame that takes this many periods or more left the one before it on screen too long.
constexpr double LateFrameFactor = 1.5;

// Works on a copy because nth_element reorders it, and needs at least one value. For an even count
// it gives the upper of the two middle values, not their mean.
double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

std::optional<FrameStatistics> AnalyseFrames(const std::vector<FrameReport>& frames) {
    std::vector<double> periods;
    std::int64_t skippedCounts = 0;
    // A report that does not move the counter on is left out; the next is taken from the last
    // one that did.
    const FrameReport* previous = frames.empty() ? nullptr : &frames.front();
    // Starting at 1 means previous is not read for an empty list, the one case in which it is
    // null.
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].Msc <= previous->Msc) {
            continue;
        }
        const auto counts = frames[i].Msc - previous->Msc;
        // Skipped counts are added even when the period below is dropped as implausible. A step
        // from counter 10 to 13 in 50 ms gives 2 skipped counts and one period of 16.67 ms.
        skippedCounts += static_cast<std::int64_t>(counts - 1);
        const double periodMs =
            static_cast<double>(frames[i].UstMicroseconds - previous->UstMicroseconds) / 1000.0 /
            static_cast<double>(counts);
        if (periodMs >= ShortestFrameMs && periodMs <= LongestFrameMs) {
            periods.push_back(periodMs);
        }
        previous = &frames[i];
    }
    // This minimum also keeps the division by size - 1 and the call of Median below valid.
    if (periods.size() < MinimumIntervals) {
        return std::nullopt;
    }
    FrameStatistics statistics;
    statistics.Intervals = static_cast<std::int64_t>(periods.size());
    double sum = 0;
    for (const double period : periods) {
        sum += period;
    }
    statistics.PeriodMs = sum / static_cast<double>(periods.size());
    double squares = 0;
    for (const double period : periods) {
        squares += (period - statistics.PeriodMs) * (period - statistics.PeriodMs);
    }
    statistics.SdMs = std::sqrt(squares / static_cast<double>(periods.size() - 1));
    // With a median of 16 ms, a period of 24 ms or more counts as one missed frame, on top of the
    // gaps in the counter.
    const double lateMs = LateFrameFactor * Median(periods);
    statistics.Missed =
        skippedCounts + std::count_if(periods.begin(), periods.end(),
                                      [lateMs](double period) { return period >= lateMs; });
    return statistics;
}

std::chrono::nanoseconds Percentile(std::vector<std::chrono::nanoseconds> values, double percent) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    // For 99 % of 50 values the rank is ceil(49.5) = 50, the largest value. The clamp keeps a rank
    // of 0 or one past the end inside the list.
    const auto rank =
        static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

} // namespace kelvora
