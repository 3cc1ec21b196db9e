/*
 * Places the circle's onset on a compositor frame by reading the composition timing after the
 * fallback's flush. A due moment goes to the fallback, whose report comes back through the relay's
 * hook into Presented, which passes on either a frame's onset or that report untouched. Each
 * reading is converted to our clock first, so that blanks, flush and due moment compare directly.
 * Create accepts a stale blank, but a report needs a fully usable reading.
 */
#include "platform/windows/DwmPresenter.h"

#include <optional>

#include <dwmapi.h>
#include <windows.h>

#include "timing/CompositionOnset.h"

namespace kelvora {

namespace {

struct CompositionReading {
    CompositionTiming Timing;
    // Our clock just after the call returned.
    std::chrono::nanoseconds QueriedAt{};
};

std::optional<CompositionReading> ReadCompositionTiming(const Clock& clock) {
    BOOL composing = FALSE;
    if (FAILED(DwmIsCompositionEnabled(&composing)) || composing == FALSE) {
        return std::nullopt;
    }
    DWM_TIMING_INFO info{};
    info.cbSize = sizeof info;
    // Since Windows 8.1 only the whole desktop's timing is asked for.
    if (FAILED(DwmGetCompositionTimingInfo(nullptr, &info))) {
        return std::nullopt;
    }
    LARGE_INTEGER counter{};
    LARGE_INTEGER frequency{};
    // The counter and our clock are read back to back because together they anchor the conversion:
    // a delay between them would shift the converted blank by as much.
    QueryPerformanceCounter(&counter);
    const std::chrono::nanoseconds clockNow = clock.Now();
    QueryPerformanceFrequency(&frequency);
    if (frequency.QuadPart <= 0) {
        return std::nullopt;
    }
    const auto onOurClock = [&](QPC_TIME count) {
        return PerformanceCountOnOurClock(static_cast<std::int64_t>(count), counter.QuadPart,
                                          clockNow, frequency.QuadPart);
    };
    CompositionReading reading;
    reading.Timing.VBlank = onOurClock(info.qpcVBlank);
    // Anchored at count zero and time zero, the conversion gives a length, not a moment: at
    // 10,000,000 counts a second, 166,667 counts make 16,666,700 ns.
    reading.Timing.RefreshPeriod =
        PerformanceCountOnOurClock(static_cast<std::int64_t>(info.qpcRefreshPeriod), 0,
                                   std::chrono::nanoseconds::zero(), frequency.QuadPart);
    reading.Timing.RefreshCount = info.cRefresh;
    reading.Timing.FrameCount = info.cFrame;
    reading.QueriedAt = clockNow;
    return reading;
}

// A compositor that answers at all: its blank may be old while nothing on the desktop changes.
bool Answers(const CompositionReading& reading) {
    const CompositionCheck check = CheckCompositionTiming(reading.Timing, reading.QueriedAt);
    return check == CompositionCheck::Usable || check == CompositionCheck::VBlankStale;
}

} // namespace

void FlushComposition() {
    DwmFlush();
}

std::unique_ptr<DwmPresenter> DwmPresenter::Create(const Clock& clock, StimulusSurface& surface,
                                                   QObject* timerParent) {
    const std::optional<CompositionReading> reading = ReadCompositionTiming(clock);
    if (!reading || !Answers(*reading)) {
        return nullptr;
    }
    return std::unique_ptr<DwmPresenter>(new DwmPresenter(clock, surface, timerParent));
}

DwmPresenter::DwmPresenter(const Clock& clock, StimulusSurface& surface, QObject* timerParent)
    : clock_(clock), surface_(surface), relay_(surface),
      fallback_(clock, relay_, FlushComposition, timerParent) {
    // The hook is set on our own relay, while surface_ still refers to the caller's surface, so
    // the reports sent there do not come back here.
    relay_.Presented = [this](const PresentationReport& flushed) {
        Presented(flushed);
    };
}

void DwmPresenter::PresentStimulusAt(std::chrono::nanoseconds due) {
    // Kept for Presented, which needs it to tell whether the frame was missed; cancelling leaves
    // it, and the next request overwrites it.
    due_ = due;
    fallback_.PresentStimulusAt(due);
}

void DwmPresenter::CancelStimulus() {
    fallback_.CancelStimulus();
}

void DwmPresenter::Presented(const PresentationReport& flushed) {
    const std::optional<CompositionReading> reading = ReadCompositionTiming(clock_);
    // Checked anew for each report, since composition timing that answered at creation may fail or
    // be stale by now.
    if (!reading ||
        CheckCompositionTiming(reading->Timing, reading->QueriedAt) != CompositionCheck::Usable) {
        surface_.Presented(flushed);
        return;
    }
    const CompositionFrame frame = FrameAfterFlush(reading->Timing, flushed.Onset, due_);
    PresentationReport report;
    report.Onset = frame.Onset;
    report.Source = OnsetSource::PresentedFrame;
    report.FrameCounter = frame.RefreshCount;
    report.FrameStamp = std::chrono::duration_cast<std::chrono::microseconds>(frame.Onset);
    report.FrameMissed = frame.Missed;
    // The compositor copies the window's surface into its frame.
    report.Copied = true;
    surface_.Presented(report);
}

} // namespace kelvora
