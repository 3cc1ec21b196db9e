#pragma once

#include <cstddef>
#include <optional>

#include "timing/check/ReportLine.h"
#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// The compositor's refresh as its composition timing tells it. Jitter is each interval between
// two vblanks it told, off the nearest whole number of its periods.
struct CompositionFigures {
    double ClaimedHz = 0.0;
    double PeriodMs = 0.0;
    std::size_t Intervals = 0;
    double JitterSdMs = 0.0;
    double LargestOffMs = 0.0;
};

// None when the timing tells no period or no rate, or too few vblanks to judge.
std::optional<CompositionFigures> SummariseComposition(const CompositionTiming& timing);

// The report's lines that only Windows answers: the compositor's refresh, the system timer's
// resolution and the power plan.
ReportLine CompositorRefreshLine(const TimingMeasurements& m);
ReportLine TimerResolutionLine(const TimingMeasurements& m);
ReportLine PowerPlanLine(const TimingMeasurements& m);

} // namespace kelvora
