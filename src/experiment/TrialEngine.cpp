/*
 * Runs reaction-time trials as a state machine fed by button events, timer ticks and a presenter's
 * reports. A left press draws a delay and begins a trial; the stimulus then appears through Tick
 * or StimulusPresented; the left release gives the first time and the right press the second,
 * which completes a table row. The view's dispatch can call back into the engine, so presses in
 * dispatch form a linked chain on the stack and state is settled before each dispatch that ends a
 * release.
 */
#include "experiment/TrialEngine.h"

#include <string>
#include <utility>

#include "table/TextForms.h"
#include "experiment/Captions.h"
#include "experiment/MillisecondTime.h"

namespace kelvora {

// The view, clock and settings are held by reference and must outlive the engine. The stopwatches
// share the engine's clock, so stamped moments and direct clock reads can bound the same run.
TrialEngine::TrialEngine(TrialView& view, const Clock& clock, const SettingsValues& settings)
    : view_(view), clock_(clock), settings_(settings), delayStopwatch_(clock),
      stimulusStopwatch_(clock), secondButtonStopwatch_(clock) {}

void TrialEngine::MouseDown(MouseButton button, std::optional<ResponseStamp> stamp,
                            InputDevice device) {
    if (!view_.RunActive()) {
        return;
    }
    // A right press counts once per trial, and only after a release that ended a shown stimulus;
    // other right presses are ignored.
    if (button == MouseButton::Left) {
        StartTrial(stamp);
    } else if (button == MouseButton::Right && stimulusTimeTaken_ && !secondButtonDone_) {
        RecordMeasurement(stamp, device);
    }
}

void TrialEngine::MouseUp(MouseButton button, std::optional<ResponseStamp> stamp,
                          InputDevice device) {
    if (button == MouseButton::Left && !HoldForPressInDispatch(stamp, device)) {
        LeftRelease(stamp, device);
    }
}

void TrialEngine::LeftRelease(std::optional<ResponseStamp> stamp, InputDevice device) {
    if (!view_.RunActive()) {
        return;
    }
    if (trialPresenter_ != nullptr && firstButtonDown_) {
        // The moment is fixed before the presenter is asked, so an unstamped release is not dated
        // after the work of that call. ReportShownStimulus may come back through StimulusPresented
        // and set both stimulusShown_ and onset_. With an onset at 500 ms, a release at 498 ms is
        // then early and one at 510 ms is not.
        const ResponseStamp release = StampOf(stamp);
        if (!stimulusShown_) {
            trialPresenter_->ReportShownStimulus();
        }
        // A release handled after the onset's report may still have come before that frame.
        if (stimulusShown_ && release.Moment < onset_) {
            stimulusShown_ = false;
        }
        stamp = release;
    }
    if (firstButtonDown_ && !stimulusShown_) {
        RejectEarlyRelease(stamp, device);
    } else {
        TakeStimulusTime(stamp, device);
    }
}

void TrialEngine::Tick() {
    if (firstButtonDown_ && !stimulusShown_ && trialPresenter_ == nullptr) {
        PollStimulusDelay();
    }
}

void TrialEngine::SetPresenter(StimulusPresenter* presenter) {
    presenter_ = presenter;
}

void TrialEngine::StimulusPresented(const PresentationReport& report) {
    // A report that arrives after the onset was dropped, or a second one for the same trial,
    // changes nothing.
    if (!onsetPending_) {
        return;
    }
    onsetPending_ = false;
    delayStopwatch_.Stop();
    stimulusShown_ = true;
    delayStopwatch_.Clear();
    view_.SetCircleVisible(true);
    onset_ = report.Onset;
    moments_.Onset = onset_;
    stimulusStopwatch_.Clear();
    // The run begins at the reported onset, not at the time of this call, so a late report does
    // not shorten the reaction time.
    stimulusStopwatch_.Start(onset_);
    delayStopwatch_.Start();
    timing_.Presentation = report;
    timing_.OnsetLateness = onset_ - due_;
}

void TrialEngine::ScheduleOnset() {
    // This must precede the assignment below: the cancellation has to reach the presenter that was
    // given the pending onset, which may not be the current one.
    DropPendingOnset();
    trialPresenter_ = presenter_;
    // A run that ended inside this trial's dispatch gets no onset, as it gets no tick.
    if (trialPresenter_ == nullptr || !view_.RunActive()) {
        return;
    }
    // Set before the call, so that a report made from inside PresentStimulusAt is accepted.
    onsetPending_ = true;
    trialPresenter_->PresentStimulusAt(due_);
}

void TrialEngine::DropPendingOnset() {
    if (onsetPending_) {
        // Cleared first, so that a report made during the cancellation is ignored.
        onsetPending_ = false;
        trialPresenter_->CancelStimulus();
    }
}

ResponseStamp TrialEngine::StampOf(std::optional<ResponseStamp> stamp) const {
    return stamp ? *stamp : ResponseStamp{clock_.Now(), ResponseStampSource::HandlerClock};
}

void TrialEngine::RearmRun() {
    view_.SetRunActive(true);
    view_.SetInstructionsCaption(std::string(RearmCaption));
    view_.ClearDataTable();
    measurementNumber_ = 1;
    earlyReleases_ = 0;
    view_.ShowPage(Page::Experiment);
}

void TrialEngine::SetMeasurementNumber(std::int32_t number) {
    measurementNumber_ = number;
}

// Links a record of this press into the chain, lets the view dispatch, then begins the trial and
// replays a release held meanwhile. The record lives on this stack frame, so every return must
// first set pressInDispatch_ back to the outer press.
void TrialEngine::StartTrial(std::optional<ResponseStamp> stamp) {
    PressInDispatch press;
    press.pressed = StampOf(stamp).Moment;
    press.outer = pressInDispatch_;
    // Its own release may come in the outer press's release tail already.
    pressInDispatch_ = &press;
    // An outer press released before this one is an early release before this trial begins.
    if (press.outer != nullptr && press.outer->release && !press.outer->ended) {
        // This comes before the draw below because BeginTrial uses whichever delay was drawn last.
        // The release tail inside may dispatch a further press, which can end this one too.
        EndWithItsRelease(*press.outer);
        if (press.ended) {
            pressInDispatch_ = press.outer;
            return;
        }
    }
    // Read after the outer press's trial has begun, so that only trials started in the coming
    // dispatch make the count differ.
    press.trialsBefore = trialsStarted_;
    currentDelayMs_ = delayDraw_.DrawMs(clock_.TickCountMs(), settings_.DelayForStimulusShowupStart,
                                        settings_.DelayForStimulusShowupEnd);
    currentDelaySeconds_ = DelaySeconds(currentDelayMs_);
    view_.SetInstructionsCaption(std::string(WaitingCaption));
    // Events queued meanwhile run here and still see the previous trial's state.
    view_.RepaintInstructionsAndDispatch();
    pressInDispatch_ = press.outer;
    if (press.ended) {
        return;
    }
    BeginTrial(press);
    if (press.release) {
        LeftRelease(press.release->stamp, press.release->device);
    }
}

// Holds at most one release, for the innermost press only. On false the caller handles the release
// at once; an unstamped release cannot be compared with the press and is held.
bool TrialEngine::HoldForPressInDispatch(std::optional<ResponseStamp> stamp, InputDevice device) {
    PressInDispatch* press = pressInDispatch_;
    // A release stamped before the press came from an earlier one and meets the state as it is.
    if (press == nullptr || press->release || press->ended ||
        (stamp && stamp->Moment < press->pressed)) {
        return false;
    }
    press->release = HeldRelease{stamp, device};
    return true;
}

void TrialEngine::EndWithItsRelease(PressInDispatch& press) {
    // Tells the StartTrial still waiting on this press to return when its dispatch unwinds,
    // instead of beginning the same trial again.
    press.ended = true;
    BeginTrial(press);
    LeftRelease(press.release->stamp, press.release->device);
}

void TrialEngine::BeginTrial(const PressInDispatch& press) {
    // Decided after the dispatch: a right press queued before this press still completes the
    // previous trial, and a trial started inside the dispatch has reported its predecessor.
    if (press.trialsBefore == trialsStarted_ && TrialUnderWay()) {
        // The record copies the previous trial's timing and moments, so it must be made before the
        // resets below.
        view_.TrialDiscarded(TrialRecord(TrialStatus::Abandoned));
    }
    ++trialsStarted_;
    secondButtonStopwatch_.Stop();
    secondButtonStopwatch_.Clear();
    delayStopwatch_.Stop();
    delayStopwatch_.Clear();
    delayStopwatch_.Start();
    firstButtonDown_ = true;
    stimulusShown_ = false;
    secondButtonDone_ = false;
    stimulusTimeTaken_ = false;
    // The delay is due from the press itself, not from the end of its repaint.
    due_ = press.pressed + std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::duration<double>(currentDelaySeconds_));
    timing_ = {};
    // Copied because a later press draws a new delay, and the settings may have changed, before
    // this trial's record is made.
    trialDelayMs_ = currentDelayMs_;
    trialDelayRangeStartMs_ = settings_.DelayForStimulusShowupStart;
    trialDelayRangeEndMs_ = settings_.DelayForStimulusShowupEnd;
    moments_ = {};
    moments_.Press = press.pressed;
    // Everything a report writes or reads, due_ and moments_ included, is ready by now, since the
    // presenter may report at once.
    ScheduleOnset();
    view_.TrialStarted(measurementNumber_);
}

bool TrialEngine::TrialUnderWay() const {
    return firstButtonDown_ || (stimulusTimeTaken_ && !secondButtonDone_);
}

// Leaves both times and the early releases at 0; RecordMeasurement fills them in for a measured
// trial.
RecordedMeasurement TrialEngine::TrialRecord(TrialStatus status) const {
    RecordedMeasurement record;
    record.Number = measurementNumber_;
    record.DelayMs = trialDelayMs_;
    record.Timing = timing_;
    record.Status = status;
    record.DelayRangeStartMs = trialDelayRangeStartMs_;
    record.DelayRangeEndMs = trialDelayRangeEndMs_;
    record.Moments = moments_;
    return record;
}

// The comparison is strict and made only on ticks. With a delay of 0.5 s, a tick at 0.49 s keeps
// waiting and the next at 0.51 s shows the circle.
void TrialEngine::PollStimulusDelay() {
    delayStopwatch_.Stop();
    if (delayStopwatch_.Elapsed() > currentDelaySeconds_) {
        stimulusShown_ = true;
        delayStopwatch_.Clear();
        view_.SetCircleVisible(true);
        // Read after the circle is made visible, so the time the view spends on that is not
        // counted as reaction time.
        const std::chrono::nanoseconds onset = clock_.Now();
        moments_.Onset = onset;
        stimulusStopwatch_.Clear();
        stimulusStopwatch_.Start(onset);
        timing_.Presentation = OnsetWithoutFrame(onset, OnsetSource::ClassicPoll);
        timing_.OnsetLateness = onset - due_;
    }
    delayStopwatch_.Start();
}

// The measurement number stays, so the next left press repeats the same measurement.
// stimulusTimeTaken_ is still false from BeginTrial, so a right press now records nothing.
void TrialEngine::RejectEarlyRelease(std::optional<ResponseStamp> stamp, InputDevice device) {
    firstButtonDown_ = false;
    DropPendingOnset();
    secondButtonStopwatch_.Stop();
    secondButtonStopwatch_.Clear();
    delayStopwatch_.Stop();
    delayStopwatch_.Clear();
    ++earlyReleases_;
    // Without a presenter every time is the handler's, as for a release that ends a stimulus.
    const ResponseStamp release = StampOf(trialPresenter_ == nullptr ? std::nullopt : stamp);
    moments_.Release = release.Moment;
    moments_.ReleaseDevice = device;
    timing_.Release = release.Source;
    view_.TrialDiscarded(TrialRecord(TrialStatus::EarlyRelease));
    view_.SetInstructionsCaption(std::string(EarlyReleaseCaption));
    view_.EarlyReleaseRejected();
    ReleaseTail();
}

void TrialEngine::TakeStimulusTime(std::optional<ResponseStamp> stamp, InputDevice device) {
    // Kept because the flag is cleared next, yet still decides below whether a right press has
    // something to record.
    const bool endsShownStimulus = stimulusShown_;
    firstButtonDown_ = false;
    stimulusShown_ = false;
    std::chrono::nanoseconds released{};
    if (trialPresenter_ == nullptr) {
        stimulusStopwatch_.Stop();
        secondButtonStopwatch_.Clear();
        secondButtonStopwatch_.Start();
        released = clock_.Now();
        timing_.Release = ResponseStampSource::HandlerClock;
    } else {
        // One moment ends the first run and begins the second, leaving no gap. An onset at 2.000
        // s, a release at 2.250 s and a right press at 2.400 s give 250 ms and 150 ms.
        const ResponseStamp release = StampOf(stamp);
        stimulusStopwatch_.Stop(release.Moment);
        secondButtonStopwatch_.Clear();
        secondButtonStopwatch_.Start(release.Moment);
        released = release.Moment;
        timing_.Release = release.Source;
    }
    // The second-button time runs from the latest release, and so does the trial's record.
    if (!secondButtonDone_) {
        moments_.Release = released;
        moments_.ReleaseDevice = device;
    }
    // A release with no stimulus shown (no trial under way) restarts the second-button stopwatch
    // all the same, but gives a right press nothing to record.
    stimulusTimeTaken_ = stimulusTimeTaken_ || endsShownStimulus;
    // Computed before the tail, whose dispatch may already handle the right press that records it.
    stimulusTimeMs_ = MillisecondTime(stimulusStopwatch_.Elapsed());
    ReleaseTail();
}

// Comes last in both release paths, because the dispatch may run the next press and start a new
// trial.
void TrialEngine::ReleaseTail() {
    view_.SetCircleVisible(false);
    view_.RepaintInstructionsAndDispatch();
}

void TrialEngine::RecordMeasurement(std::optional<ResponseStamp> stamp, InputDevice device) {
    if (trialPresenter_ == nullptr) {
        secondButtonStopwatch_.Stop();
        moments_.SecondPress = clock_.Now();
        timing_.SecondButton = ResponseStampSource::HandlerClock;
    } else {
        const ResponseStamp press = StampOf(stamp);
        secondButtonStopwatch_.Stop(press.Moment);
        moments_.SecondPress = press.Moment;
        timing_.SecondButton = press.Source;
        DropPendingOnset();
    }
    moments_.SecondPressDevice = device;
    secondButtonTimeMs_ = MillisecondTime(secondButtonStopwatch_.Elapsed());
    view_.WriteMeasurementRow(measurementNumber_, stimulusTimeMs_, secondButtonTimeMs_);
    RecordedMeasurement measurement = TrialRecord(TrialStatus::Measured);
    measurement.StimulusTimeMs = stimulusTimeMs_;
    measurement.SecondButtonTimeMs = secondButtonTimeMs_;
    // Hands over the count and restarts it: two early releases before a measured trial give it 2,
    // and the next trial counts from 0.
    measurement.EarlyReleases = std::exchange(earlyReleases_, 0);
    view_.MeasurementRecorded(measurement);
    ++measurementNumber_;
    // The number has already moved on, so with 10 measurements set the run finishes when it
    // reaches 11.
    if (measurementNumber_ > settings_.NumberOfMeasurements) {
        FinishRun();
    } else {
        ShowReactionTimes();
    }
    firstButtonDown_ = false;
    // Closes the trial: further right presses are ignored until BeginTrial clears the flag.
    secondButtonDone_ = true;
}

void TrialEngine::FinishRun() {
    view_.SetCircleVisible(false);
    view_.SetInstructionsCaption(std::string(CompletedCaption));
    // From here MouseDown and LeftRelease return without effect until the run is active again.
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
