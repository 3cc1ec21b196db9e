#include "experiment/TrialEngine.h"

#include <string>

#include "data/TextForms.h"
#include "experiment/Captions.h"
#include "experiment/MillisecondTime.h"

namespace kelvora {

TrialEngine::TrialEngine(TrialView& view, const Clock& clock, const SettingsValues& settings)
    : view_(view), clock_(clock), settings_(settings), delayStopwatch_(clock),
      stimulusStopwatch_(clock), secondButtonStopwatch_(clock) {}

void TrialEngine::MouseDown(MouseButton button) {
    if (!view_.RunActive()) {
        return;
    }
    if (button == MouseButton::Left) {
        StartTrial();
    } else if (button == MouseButton::Right && !secondButtonDone_) {
        RecordMeasurement();
    }
}

void TrialEngine::MouseUp(MouseButton button) {
    if (button != MouseButton::Left || !view_.RunActive()) {
        return;
    }
    if (firstButtonDown_ && !stimulusShown_) {
        RejectEarlyRelease();
    } else {
        TakeStimulusTime();
    }
}

void TrialEngine::Tick() {
    if (firstButtonDown_ && !stimulusShown_) {
        PollStimulusDelay();
    }
}

void TrialEngine::RearmRun() {
    view_.SetRunActive(true);
    view_.SetInstructionsCaption(std::string(RearmCaption));
    view_.ClearDataTable();
    measurementNumber_ = 1;
    view_.ShowPage(Page::Experiment);
}

void TrialEngine::SetMeasurementNumber(std::int32_t number) {
    measurementNumber_ = number;
}

void TrialEngine::StartTrial() {
    currentDelayMs_ = delayDraw_.DrawMs(clock_.TickCountMs(), settings_.DelayForStimulusShowupStart,
                                        settings_.DelayForStimulusShowupEnd);
    currentDelaySeconds_ = DelaySeconds(currentDelayMs_);
    view_.SetInstructionsCaption(std::string(WaitingCaption));
    // Events queued meanwhile run here and still see the previous trial's state.
    view_.RepaintInstructionsAndDispatch();
    secondButtonStopwatch_.Stop();
    secondButtonStopwatch_.Clear();
    delayStopwatch_.Stop();
    delayStopwatch_.Clear();
    delayStopwatch_.Start();
    firstButtonDown_ = true;
    stimulusShown_ = false;
    secondButtonDone_ = false;
}

void TrialEngine::PollStimulusDelay() {
    delayStopwatch_.Stop();
    if (delayStopwatch_.Elapsed() > currentDelaySeconds_) {
        stimulusShown_ = true;
        delayStopwatch_.Clear();
        view_.SetCircleVisible(true);
        stimulusStopwatch_.Clear();
        stimulusStopwatch_.Start();
    }
    delayStopwatch_.Start();
}

void TrialEngine::RejectEarlyRelease() {
    firstButtonDown_ = false;
    secondButtonStopwatch_.Stop();
    secondButtonStopwatch_.Clear();
    delayStopwatch_.Stop();
    delayStopwatch_.Clear();
    view_.SetInstructionsCaption(std::string(EarlyReleaseCaption));
    view_.EarlyReleaseRejected();
    ReleaseTail();
}

void TrialEngine::TakeStimulusTime() {
    firstButtonDown_ = false;
    stimulusShown_ = false;
    stimulusStopwatch_.Stop();
    secondButtonStopwatch_.Clear();
    secondButtonStopwatch_.Start();
    stimulusTimeMs_ = MillisecondTime(stimulusStopwatch_.Elapsed());
    ReleaseTail();
}

void TrialEngine::ReleaseTail() {
    view_.SetCircleVisible(false);
    view_.RepaintInstructionsAndDispatch();
}

void TrialEngine::RecordMeasurement() {
    secondButtonStopwatch_.Stop();
    secondButtonTimeMs_ = MillisecondTime(secondButtonStopwatch_.Elapsed());
    view_.WriteMeasurementRow(measurementNumber_, stimulusTimeMs_, secondButtonTimeMs_);
    ++measurementNumber_;
    if (measurementNumber_ > settings_.NumberOfMeasurements) {
        FinishRun();
    } else {
        ShowReactionTimes();
    }
    firstButtonDown_ = false;
    secondButtonDone_ = true;
}

void TrialEngine::FinishRun() {
    view_.SetCircleVisible(false);
    view_.SetInstructionsCaption(std::string(CompletedCaption));
    view_.SetRunActive(false);
    if (view_.AutoViewDataTable()) {
        view_.ShowPage(Page::Data);
    }
}

void TrialEngine::ShowReactionTimes() {
    const std::string separator = view_.DecimalSeparator();
    view_.SetInstructionsCaption(
        "Reaction times are: \r\n" + TimeText(stimulusTimeMs_, separator) +
        " ms (visual stimulus) \r\n" + TimeText(secondButtonTimeMs_, separator) +
        " ms (second button) \r\n" + "Press left mouse button for next measurement.");
}

} // namespace kelvora
