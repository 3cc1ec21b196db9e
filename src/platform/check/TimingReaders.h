#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "timing/PreciseTimingStatus.h"
#include "timing/check/TimingMeasurements.h"

class QWindow;

namespace kelvora {

class MotionArrivalSource;

// One reading of the timing check: what the progress shows while it runs, and where it runs.
// A reader on the worker thread touches only its own part of the measurements and must come
// back soon after a cancel.
struct TimingReader {
    std::string Title;
    bool OnWorkerThread = false;
    std::function<void(TimingMeasurements&, const std::atomic<bool>& cancelled)> Read;
    // How long a reader that asks the person to do something runs, counted down beside its
    // title; zero for one that asks nothing.
    std::chrono::seconds Countdown{};
};

// What the progress shows for a reader that began elapsed ago.
std::string ProgressText(const TimingReader& reader, std::chrono::nanoseconds elapsed);

// Long enough for a few hundred reports of the slowest mouse, with the hand's pauses.
inline constexpr std::chrono::seconds MouseMotionDuration{5};

// Asks the person to move the mouse and records when its motion reports came, on this thread
// with the event loop turning; the source is asked for nothing after the reader returns.
TimingReader MouseMotionReader(std::shared_ptr<MotionArrivalSource> source,
                               std::chrono::seconds duration = MouseMotionDuration);

// Everything the check reads from this system, for the window the experiment shows in; the
// mouse's motion only where a source reads it.
std::vector<TimingReader> SystemTimingReaders(QWindow* window, PreciseTimingParts preciseTiming,
                                              std::shared_ptr<MotionArrivalSource> motion);

// What the check tells about the display the window shows on, read at once on this thread: the
// session, the X server, the claimed refresh rate, the screens and a compositor.
TimingMeasurements ReadDisplayFacts(QWindow* window);

// Runs the readers one after the other with the event loop turning; none when cancelled.
// Progress is told before each reader: its index and the reader.
std::optional<TimingMeasurements>
RunTimingReaders(const std::vector<TimingReader>& readers,
                 const std::function<void(int index, const TimingReader& reader)>& progress,
                 const std::atomic<bool>& cancelled);

} // namespace kelvora
