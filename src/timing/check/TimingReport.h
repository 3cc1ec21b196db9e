#pragma once

#include "timing/check/ReportLine.h"
#include "timing/check/TimingMeasurements.h"

namespace kelvora {

TimingReport AssessTiming(const TimingMeasurements& measurements);

// The worst verdict of the measured lines; good when nothing could be measured is never said.
Verdict OverallVerdict(const TimingReport& report);
// The worse of two verdicts in that order: poor, caution, good, then not measured.
Verdict WorseVerdict(Verdict a, Verdict b);

} // namespace kelvora
