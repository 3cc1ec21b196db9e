#pragma once

#include "timing/check/ReportLine.h"
#include "timing/check/TimingFacts.h"
#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// The report's lines on what times a press and the disc's onset under precise timing.
ReportLine InputStampLine(const TimingMeasurements& m, const TimingFacts& facts);
ReportLine PreciseTimingLine(const TimingFacts& facts);
ReportLine InputThreadLine(const TimingMeasurements& m, const TimingFacts& facts);

} // namespace kelvora
