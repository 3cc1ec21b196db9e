#pragma once

#include <vector>

#include "timing/PresentationFeedback.h"
#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// A compositor's presentation reports as frame reports. Their frame counter is used where it
// counts; a compositor that leaves it at zero (Weston's headless output) gets one counted from
// the stamps, each interval rounded to whole refresh periods, so that a frame left out still
// counts as missed.
std::vector<FrameReport> FrameReportsFromPresented(const std::vector<PresentedFrame>& frames);

} // namespace kelvora
