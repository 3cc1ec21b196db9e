#pragma once

#include "timing/check/ReportLine.h"
#include "timing/check/TimingFacts.h"
#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// The report's lines on the display: its frames, how they reach the screen and which server and
// compositor stand in between.
ReportLine FramesLine(const TimingMeasurements& m, const TimingFacts& facts);
ReportLine MissedFramesLine(const TimingMeasurements& m, const TimingFacts& facts);
ReportLine PresentLine(const TimingMeasurements& m);
ReportLine CompositorLine(const TimingMeasurements& m, const TimingFacts& facts);
ReportLine SessionLine(const TimingFacts& facts);
ReportLine WaylandCompositorLine(const TimingMeasurements& m, const TimingFacts& facts);
ReportLine XServerLine(const TimingMeasurements& m, const TimingFacts& facts);
ReportLine RendererLine(const TimingMeasurements& m, const TimingFacts& facts);

} // namespace kelvora
