#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "timing/check/ReportLine.h"
#include "timing/check/TimingFacts.h"
#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// How often the mouse tells the computer where it is, from the input thread's arrival stamps of
// raw motion events while the person moves it.
struct ReportRate {
    std::chrono::nanoseconds Interval{};
    // The nearest of the rates mice are built for; none when the interval is near none of them.
    std::optional<int> RateClass;
    std::size_t Intervals = 0;
};

// None with fewer than MinimumReportIntervals intervals of steady motion.
std::optional<ReportRate> MeasureReportRate(std::span<const std::chrono::nanoseconds> arrivals);

inline constexpr std::size_t MinimumReportIntervals = 100;

// The report rate as a line of the timing check's report.
ReportLine AssessReportRate(const std::optional<ReportRate>& rate);
// The line from the motion the check recorded, or why it recorded none.
ReportLine MouseReportRateLine(const TimingMeasurements& m, const TimingFacts& facts);

} // namespace kelvora
