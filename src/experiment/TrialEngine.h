#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "clock/Clock.h"
#include "experiment/DelayDraw.h"
#include "experiment/MouseButton.h"
#include "experiment/PresentationReport.h"
#include "experiment/ResponseStamp.h"
#include "experiment/StimulusPresenter.h"
#include "clock/Stopwatch.h"
#include "experiment/TrialView.h"
#include "settings/SettingsValues.h"

namespace kelvora {

// The run state and the operations of a trial. A run is active while the view's timer is on;
// the view's repaint-and-dispatch may re-enter the engine.
class TrialEngine {
public:
    TrialEngine(TrialView& view, const Clock& clock, const SettingsValues& settings);
    TrialEngine(const TrialEngine&) = delete;
    TrialEngine& operator=(const TrialEngine&) = delete;

    // The window's mouse handlers; only the button counts. A trial timed by a presenter takes
    // the moment of the input event when given, else reads the clock.
    void MouseDown(MouseButton button, std::optional<ResponseStamp> stamp = {},
                   InputDevice device = InputDevice::Mouse);
    void MouseUp(MouseButton button, std::optional<ResponseStamp> stamp = {},
                 InputDevice device = InputDevice::Mouse);
    // One tick of the 20 ms timer.
    void Tick();
    // Trials started from now on show the circle through the presenter, which reports the
    // onset; none polls the delay on the tick.
    void SetPresenter(StimulusPresenter* presenter);
    // The presenter's report: the frame with the circle reached the screen at its onset.
    void StimulusPresented(const PresentationReport& report);
    // "Start new measurement": timer on, caption, table cleared, count 1, Experiment page.
    void RearmRun();

    // The window sets 1 once its table is set up.
    void SetMeasurementNumber(std::int32_t number);

    bool FirstButtonDown() const { return firstButtonDown_; }
    bool StimulusShown() const { return stimulusShown_; }
    bool SecondButtonDone() const { return secondButtonDone_; }
    // The left release that ended a shown stimulus came after the last left press: only then
    // has a right press a stimulus time to record.
    bool StimulusTimeTaken() const { return stimulusTimeTaken_; }
    std::int32_t MeasurementNumber() const { return measurementNumber_; }
    // Pressed and not yet given its right press.
    bool TrialUnderWay() const;
    std::int32_t CurrentDelayMs() const { return currentDelayMs_; }
    double CurrentDelaySeconds() const { return currentDelaySeconds_; }
    double StimulusTimeMs() const { return stimulusTimeMs_; }
    double SecondButtonTimeMs() const { return secondButtonTimeMs_; }
    // Left releases before the stimulus since the last recorded measurement.
    std::int32_t EarlyReleases() const { return earlyReleases_; }
    const Stopwatch& DelayStopwatch() const { return delayStopwatch_; }
    const Stopwatch& StimulusStopwatch() const { return stimulusStopwatch_; }
    const Stopwatch& SecondButtonStopwatch() const { return secondButtonStopwatch_; }

private:
    struct HeldRelease {
        std::optional<ResponseStamp> stamp;
        InputDevice device = InputDevice::Mouse;
    };
    // A left press whose trial begins once the press's dispatch has ended, and its release when
    // that came inside the dispatch (a quick click arrives in one burst).
    struct PressInDispatch {
        std::chrono::nanoseconds pressed{};
        std::uint64_t trialsBefore = 0;
        PressInDispatch* outer = nullptr;
        std::optional<HeldRelease> release;
        // Its trial began, and ended with that release, inside a later press's dispatch.
        bool ended = false;
    };

    void StartTrial(std::optional<ResponseStamp> stamp);
    // Whether the release is that of the press in dispatch, kept until its trial has begun.
    bool HoldForPressInDispatch(std::optional<ResponseStamp> stamp, InputDevice device);
    void BeginTrial(const PressInDispatch& press);
    void EndWithItsRelease(PressInDispatch& press);
    void LeftRelease(std::optional<ResponseStamp> stamp, InputDevice device);
    RecordedMeasurement TrialRecord(TrialStatus status) const;
    void PollStimulusDelay();
    void ScheduleOnset();
    void DropPendingOnset();
    ResponseStamp StampOf(std::optional<ResponseStamp> stamp) const;
    void RejectEarlyRelease(std::optional<ResponseStamp> stamp, InputDevice device);
    void TakeStimulusTime(std::optional<ResponseStamp> stamp, InputDevice device);
    void ReleaseTail();
    void RecordMeasurement(std::optional<ResponseStamp> stamp, InputDevice device);
    void FinishRun();
    void ShowReactionTimes();

    TrialView& view_;
    const Clock& clock_;
    const SettingsValues& settings_;
    DelayDraw delayDraw_;

    bool firstButtonDown_ = false;
    bool stimulusShown_ = false;
    bool secondButtonDone_ = false;
    bool stimulusTimeTaken_ = false;
    std::int32_t measurementNumber_ = 0;
    std::int32_t currentDelayMs_ = 0;
    double currentDelaySeconds_ = 0.0;
    double stimulusTimeMs_ = 0.0;
    double secondButtonTimeMs_ = 0.0;
    std::int32_t earlyReleases_ = 0;
    Stopwatch delayStopwatch_;
    Stopwatch stimulusStopwatch_;
    Stopwatch secondButtonStopwatch_;

    StimulusPresenter* presenter_ = nullptr;
    // The presenter of the trial under way, or of the last one.
    StimulusPresenter* trialPresenter_ = nullptr;
    bool onsetPending_ = false;
    std::chrono::nanoseconds onset_{};
    // The press plus the delay: when the circle is to appear.
    std::chrono::nanoseconds due_{};
    TrialTiming timing_;
    // The trial under way, or the last one: its delay, the range drawn from, its events.
    std::int32_t trialDelayMs_ = 0;
    std::int32_t trialDelayRangeStartMs_ = 0;
    std::int32_t trialDelayRangeEndMs_ = 0;
    TrialMoments moments_;
    // Counts the trials started, so that a trial started inside a dispatch is told apart.
    std::uint64_t trialsStarted_ = 0;
    // The innermost left press whose dispatch is under way.
    PressInDispatch* pressInDispatch_ = nullptr;
};

} // namespace kelvora
