#include "sensor/ReportRate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "table/TextForms.h"

namespace kelvora {

namespace {

using std::chrono::nanoseconds;

// USB full speed polls at 125 Hz unless the mouse asks for more; gaming mice ask for up to 1000.
constexpr std::array RateClasses{125, 250, 500, 1000};
// An interval this far from a class's, in either direction, is not of that class.
constexpr double ClassTolerance = 0.2;
// Longer gaps are the hand pausing, not the mouse's polling.
constexpr nanoseconds LongestReportInterval = std::chrono::milliseconds(20);

std::string Ms(double milliseconds) {
    return TimeText(std::round(milliseconds * 100) / 100, ".") + " ms";
}

} // namespace

std::optional<ReportRate> MeasureReportRate(std::span<const nanoseconds> arrivals) {
    std::vector<nanoseconds> intervals;
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        const nanoseconds interval = arrivals[i] - arrivals[i - 1];
        if (interval > nanoseconds::zero() && interval <= LongestReportInterval) {
            intervals.push_back(interval);
        }
    }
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
    if (!rate) {
        return {"mouse report rate", "not measured", Verdict::NotMeasured,
                "the mouse was not moved steadily for long enough to time its reports"};
    }
    const double intervalMs = std::chrono::duration<double, std::milli>(rate->Interval).count();
    ReportLine line{"mouse report rate", "", Verdict::Good, ""};
    const double hertz = rate->RateClass ? *rate->RateClass : std::round(1000 / intervalMs);
    line.Value = TimeText(hertz, ".") + " Hz, a report every " + Ms(intervalMs);
    // A press waits for the next poll: anywhere in one interval, evenly spread.
    const double spreadMs = intervalMs / std::sqrt(12.0);
    line.Meaning = "a press can wait up to " + Ms(intervalMs) +
                   " before the computer learns of it, " + Ms(intervalMs / 2) +
                   " on average with an SD of " + Ms(spreadMs) + " added to each reaction time";
    if (!rate->RateClass) {
        line.Judgement = Verdict::Caution;
        line.Meaning = "the interval is near no rate mice are built for: the input thread may "
                       "have been held up; " +
                       line.Meaning;
    } else if (*rate->RateClass <= RateClasses.front()) {
        line.Judgement = Verdict::Caution;
    }
    return line;
}

} // namespace kelvora
