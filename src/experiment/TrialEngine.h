#pragma once

#include <cstdint>

#include "experiment/Clock.h"
#include "experiment/DelayDraw.h"
#include "experiment/MouseButton.h"
#include "experiment/Stopwatch.h"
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

    // The window's mouse handlers; only the button counts.
    void MouseDown(MouseButton button);
    void MouseUp(MouseButton button);
    // One tick of the 20 ms timer.
    void Tick();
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
    void StartTrial();
    void PollStimulusDelay();
    void RejectEarlyRelease();
    void TakeStimulusTime();
    void ReleaseTail();
    void RecordMeasurement();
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
};

} // namespace kelvora
