#pragma once

#include <optional>
#include <vector>

#include "platform/check/TimingReaders.h"
#include "timing/check/TimingMeasurements.h"

class QWidget;

namespace kelvora {

// Runs the timing check's readers under a window-modal progress dialog over window, so that no
// run starts meanwhile; nothing when the user cancels.
std::optional<TimingMeasurements>
RunTimingCheckWithProgress(QWidget* window, const std::vector<TimingReader>& readers);

} // namespace kelvora
