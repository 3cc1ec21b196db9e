#pragma once

#include "timing/check/ReportLine.h"
#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// The report's lines on the machine: its clock and timer, its screens and what may slow it.
ReportLine ClockResolutionLine(const TimingMeasurements& m);
ReportLine ClockGapsLine(const TimingMeasurements& m);
ReportLine TimerLine(const TimingMeasurements& m);
ReportLine ScalingLine(const TimingMeasurements& m);
ReportLine ScreensLine(const TimingMeasurements& m);
ReportLine VirtualMachineLine(const TimingMeasurements& m);
ReportLine PowerSavingLine(const TimingMeasurements& m);

} // namespace kelvora
