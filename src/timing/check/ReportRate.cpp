#include "timing/check/ReportRate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "timing/check/ReportNumbers.h"

namespace kelvora {

namespace {

using std::chrono::nanoseconds;

// USB full speed polls at 125 Hz unless the mouse asks for more; gaming mice ask for up to 1000.
constexpr std::array RateClasses{125, 250, 500, 1000};
// An interval this far from a class's, in either direction, is not of that class.
constexpr double ClassTolerance = 0.2;
// Longer gaps are the hand pausing, not the mouse's polling.
constexpr nanoseconds LongestReportInterval = std::chrono::milliseconds(20);

// The input thread stamps every report of one read of the connection alike: the reports of a read
// share the time since the read before, which a thread held up or a mouse sending faster than the
// thread reads brings together.
std::vector<nanoseconds> ReportIntervals(std::span<const nanoseconds> arrivals) {
    std::vector<nanoseconds> intervals;
    for (std::size_t first = 0; first < arrivals.size();) {
        std::size_t end = first + 1;
        while (end < arrivals.size() && arrivals[end] == arrivals[first]) {
            ++end;
        }
        if (first > 0) {
            const auto reports = static_cast<std::int64_t>(end - first);
            const nanoseconds share = (arrivals[first] - arrivals[first - 1]) / reports;
            if (share > nanoseconds::zero() && share <= LongestReportInterval) {
                intervals.insert(intervals.end(), end - first, share);
            }
        }
        first = end;
    }
    return intervals;
}

} // namespace

std::optional<ReportRate> MeasureReportRate(std::span<const nanoseconds> arrivals) {
    std::vector<nanoseconds> intervals = ReportIntervals(arrivals);
    if (intervals.size() < MinimumReportIntervals) {
        return std::nullopt;
    }
    // The median: arrivals late behind a busy input thread come with early ones after them.
    const auto middle = intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2);
    std::ranges::nth_element(intervals, middle);
    ReportRate rate{*middle, std::nullopt, intervals.size()};
    const double hertz = 1e9 / static_cast<double>(rate.Interval.count());
    for (const int rateClass : RateClasses) {
        if (std::abs(hertz / rateClass - 1.0) <= ClassTolerance) {
            rate.RateClass = rateClass;
        }
    }
    return rate;
}

ReportLine AssessReportRate(const std::optional<ReportRate>& rate) {
    const ReportQuantity quantity = ReportQuantity::MouseReportRate;
    if (!rate) {
        return NotMeasured(quantity,
                           "The mouse was not moved steadily for long enough to time its reports.");
    }
    const nanoseconds interval = rate->Interval;
    const double hertz = rate->RateClass ? *rate->RateClass
                                         : std::round(1e9 / static_cast<double>(interval.count()));
    // A press waits for the next poll: anywhere in one interval, evenly spread.
    const auto spread = std::chrono::duration_cast<nanoseconds>(interval / std::sqrt(12.0));
    ReportLine line{
        quantity, Fixed(hertz, 0) + " Hz, a report every " + Milliseconds(interval), Verdict::Good,
        "A press can wait up to " + Milliseconds(interval) + " before the computer learns of it, " +
            Milliseconds(interval / 2) + " on average with an SD of " + Milliseconds(spread) +
            " added to each reaction time."};
    if (!rate->RateClass) {
        line.Judgement = Verdict::Caution;
        line.Meaning = "The interval is near no rate mice are built for: the input thread may "
                       "have been held up. " +
                       line.Meaning;
    } else if (*rate->RateClass <= RateClasses.front()) {
        line.Judgement = Verdict::Caution;
        line.Meaning += " A mouse that reports at " + std::to_string(RateClasses.back()) +
                        " Hz keeps it to 1 ms at most.";
    }
    return line;
}

ReportLine MouseReportRateLine(const TimingMeasurements& m, const TimingFacts& facts) {
    const ReportQuantity quantity = ReportQuantity::MouseReportRate;
    if (!m.MotionArrivals) {
        if (facts.Server == DisplayServerKind::Wayland) {
            return NotMeasured(
                quantity, "The compositor gives no times of the pointer's motion "
                          "(zwp_input_timestamps_v1), so the mouse's reports cannot be timed.");
        }
        return NotMeasured(quantity,
                           "No input thread of the program's own reads the mouse's motion "
                           "here, so its reports cannot be timed.");
    }
    if (m.MotionArrivals->empty()) {
        return NotMeasured(quantity, "The mouse was not moved while the check asked for it.");
    }
    return AssessReportRate(MeasureReportRate(*m.MotionArrivals));
}

} // namespace kelvora
