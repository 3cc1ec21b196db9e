#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "timing/PreciseTimingStatus.h"
#include "timing/check/TimingMeasurements.h"

class QWindow;

namespace kelvora {

// One reading of the timing check: what the progress shows while it runs, and where it runs.
// A reader on the worker thread touches only its own part of the measurements and must come
// back soon after a cancel.
struct TimingReader {
    std::string Title;
    bool OnWorkerThread = false;
    std::function<void(TimingMeasurements&, const std::atomic<bool>& cancelled)> Read;
};

// Everything the check reads from this system, for the window the experiment shows in.
std::vector<TimingReader> SystemTimingReaders(QWindow* window, PreciseTimingParts preciseTiming);

// What the check tells about the display the window shows on, read at once on this thread: the
// session, the X server, the claimed refresh rate, the screens and a compositor.
TimingMeasurements ReadDisplayFacts(QWindow* window);

// Runs the readers one after the other with the event loop turning; none when cancelled.
// Progress is told before each reader: its index and title.
std::optional<TimingMeasurements>
RunTimingReaders(const std::vector<TimingReader>& readers,
                 const std::function<void(int index, const std::string& title)>& progress,
                 const std::atomic<bool>& cancelled);

} // namespace kelvora
