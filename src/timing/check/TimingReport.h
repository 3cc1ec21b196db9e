#pragma once

#include "timing/check/ReportLine.h"
#include "timing/check/TimingMeasurements.h"

namespace kelvora {

TimingReport AssessTiming(const TimingMeasurements& measurements);

// The worst verdict of the measured lines; good when nothing could be measured is never said.
Verdict OverallVerdict(const TimingReport& report);

} // namespace kelvora
