/*
 * Drives the trial engine through a presenter that reports when the stimulus appeared, and checks
 * the times and the timing details it records. A left press hands the presenter a due moment, the
 * reported onset shows the circle, the left release ends the stimulus time and the right press
 * completes the row. Engine, view and presenter share one fake clock that the tests move by hand,
 * so each duration is exact. Further tests cover trials polled on the tick, early releases,
 * repeated or late reports, and events that arrive while another one is being handled.
 */
#include "experiment/TrialEngine.h"

#include <array>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fakes.h"
#include "PresentedRunFixture.h"
#include "ShownTexts.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;
using Cells = std::array<std::string, 3>;
using Calls = std::vector<std::string>;
using testing::EarlyReleaseText;

// A response whose moment comes from the event itself. The engine is expected to use that moment
// however much later the handler runs.
ResponseStamp Fused(nanoseconds moment) {
    return {moment, ResponseStampSource::ServerTimeFused};
}

// A presented frame at the given onset. The counter is a fixed 7, and the frame stamp is the onset
// cut to whole microseconds, so only the onset matters to tests that use this.
PresentationReport Frame(nanoseconds onset) {
    return {.Onset = onset,
            .Source = OnsetSource::PresentedFrame,
            .FrameCounter = 7,
            .FrameStamp = std::chrono::duration_cast<std::chrono::microseconds>(onset),
            .FrameMissed = false,
            .Copied = true};
}

class PreciseTrialEngineTest : public testing::PresentedRunTest {
protected:
    // Presses left and returns the due moment the presenter was given.
    nanoseconds PressLeft() {
        // Read before the press, because handling it may advance the clock. The fixture's shortest
        // and longest delay are both 1500 ms, which makes the due moment exact. If nothing was
        // scheduled, the expectation fails and the zero fallback lets the helper return without
        // reading an empty optional.
        const nanoseconds pressed = clock.Now();
        engine.MouseDown(MouseButton::Left);
        EXPECT_EQ(presenter.due, pressed + 1500ms);
        return presenter.due.value_or(nanoseconds{});
    }

    // The presenter reports the onset a little after the frame.
    void ReportOnset(nanoseconds onset) { ReportOnset(Frame(onset)); }
    // Sets the clock to 700 us after the onset instead of advancing it, so whatever time the test
    // had reached before is replaced. An engine that took the report's arrival for the onset would
    // measure 0.7 ms too little.
    void ReportOnset(const PresentationReport& report) {
        clock.now = report.Onset + 700us;
        engine.StimulusPresented(report);
    }

    // The cells are the measurement's number, the stimulus time and the second button's time, both
    // in milliseconds. The first measurement is written to row 1; an unwritten row reads as empty
    // strings.
    Cells Row(std::int32_t row) const {
        return {view.table.Cell(0, row), view.table.Cell(1, row), view.table.Cell(2, row)};
    }
};

// One trial told as a chain of offsets: the onset counts from the due moment, the release from the
// onset and the press from the release. Shifting one link moves all later ones, so the expected
// durations stay the same when only the onset moves.
struct StampRow {
    std::string Name;
    nanoseconds OnsetAfterDue;
    // Stamps relative to the onset and to the release; none means the handler reads the clock.
    std::optional<nanoseconds> ReleaseAfterOnset;
    std::optional<nanoseconds> PressAfterRelease;
    // How long after its stamp each handler runs.
    nanoseconds HandlerLateness;
    Cells Expected;
};

class PreciseTrialTimes : public PreciseTrialEngineTest,
                          public ::testing::WithParamInterface<StampRow> {};

// With both stamps given, the handlers' lateness must not reach the row: in the 45 ms case the
// release handler runs 298.123 ms after the onset, yet the stimulus time stays 253.123.
TEST_P(PreciseTrialTimes, TimesRunFromTheFramesOnsetBetweenTheEventStamps) {
    const StampRow& row = GetParam();
    const nanoseconds due = PressLeft();
    // No tick shows the circle: the presenter does.
    clock.now = due + 40ms;
    // The delay is over by 40 ms here, enough for a polled trial to show its circle. In this trial
    // the tick must leave that to the presenter's report.
    engine.Tick();
    EXPECT_FALSE(engine.StimulusShown());
    EXPECT_FALSE(view.circleVisible);

    const nanoseconds onset = due + row.OnsetAfterDue;
    ReportOnset(onset);
    EXPECT_TRUE(engine.StimulusShown());
    EXPECT_TRUE(view.circleVisible);

    const nanoseconds release = onset + row.ReleaseAfterOnset.value_or(253'123'456ns);
    clock.now = release + row.HandlerLateness;
    engine.MouseUp(MouseButton::Left,
                   row.ReleaseAfterOnset ? std::optional(Fused(release)) : std::nullopt);
    // Without a stamp the release counts from when its handler ran. In the last table row that is
    // 253.123456 + 2 = 255.123456 ms after the onset, shown as 255.123; the press handler then
    // runs 120.5 + 2 = 122.5 ms after that.
    const nanoseconds releaseSeen = row.ReleaseAfterOnset ? release : clock.now;
    EXPECT_FALSE(view.circleVisible);

    const nanoseconds press = releaseSeen + row.PressAfterRelease.value_or(120'500us);
    clock.now = press + row.HandlerLateness;
    engine.MouseDown(MouseButton::Right,
                     row.PressAfterRelease ? std::optional(Fused(press)) : std::nullopt);
    EXPECT_EQ(Row(1), row.Expected);
    // The onset was reported before the release, so the engine had no need to ask for a shown
    // frame or to cancel anything.
    EXPECT_EQ(presenter.calls, (Calls{"present"}));
}

// Expected cells are rounded to the nearest microsecond, each duration by itself, and drop
// trailing zeros: 100.0004 ms becomes 100 and 100.0006 ms becomes 100.001.
INSTANTIATE_TEST_SUITE_P(Table, PreciseTrialTimes,
                         ::testing::Values(StampRow{"FrameRightAtTheDueMoment",
                                                    0ns,
                                                    253'123'456ns,
                                                    120'500us,
                                                    0ns,
                                                    {"1", "253.123", "120.5"}},
                                           StampRow{"FrameLaterThanDue",
                                                    16'400us,
                                                    253'123'456ns,
                                                    120'500us,
                                                    0ns,
                                                    {"1", "253.123", "120.5"}},
                                           StampRow{"LateHandlersCountNothing",
                                                    3ms,
                                                    253'123'456ns,
                                                    120'500us,
                                                    45ms,
                                                    {"1", "253.123", "120.5"}},
                                           StampRow{"SubMicrosecondsRoundedAsOnTheTick",
                                                    3ms,
                                                    100'000'400ns,
                                                    100'000'600ns,
                                                    1ms,
                                                    {"1", "100", "100.001"}},
                                           StampRow{"HandlerStampsWithoutEventTimes",
                                                    3ms,
                                                    std::nullopt,
                                                    std::nullopt,
                                                    2ms,
                                                    {"1", "255.123", "122.5"}}),
                         [](const ::testing::TestParamInfo<StampRow>& info) {
                             // GoogleTest builds the test's name from this, so a row's name must
                             // be unique and hold only letters, digits and underscores.
                             return info.param.Name;
                         });

// Moments are kept as offsets because the real due moment is known only once the trial has been
// started; the test adds it to the report, to the stamps and to the expected onset.
struct TimingRow {
    std::string Name;
    PresentationReport Report; // its onset counts from the due moment
    // Both responses count from the due moment as well, unlike the chained offsets of StampRow.
    // None makes the handler read the clock.
    std::optional<ResponseStamp> Release;
    std::optional<ResponseStamp> Press;
    TrialTiming Expected; // the onset counts from the due moment here too
};

// Test lists show the row by its name.
void PrintTo(const TimingRow& row, std::ostream* out) {
    *out << row.Name;
}

class RecordedTiming : public PreciseTrialEngineTest,
                       public ::testing::WithParamInterface<TimingRow> {};

// Each row carries the presenter's report of its own trial and how each response was stamped,
// whatever the trial before it had.
TEST_P(RecordedTiming, RowCarriesItsTrialsReportAndStamps) {
    const TimingRow& row = GetParam();
    // The row's trial runs twice on the same engine, with a trial between them whose frame has its
    // own counter and is both missed and copied. Anything left over from that frame would show up
    // in the second pass, above all in the rows that have no frame. That makes three trials, as
    // many as the fixture's run has measurements.
    for (const bool previousHadAFrame : {false, true}) {
        SCOPED_TRACE(previousHadAFrame ? "after a presented frame" : "first trial");
        const nanoseconds due = PressLeft();
        PresentationReport report = row.Report;
        report.Onset += due;
        ReportOnset(report);
        // Turns an offset into a moment on the fake clock. An absent stamp stays absent, so that
        // the engine still has to fall back on its own reading.
        const auto shifted = [](std::optional<ResponseStamp> stamp, nanoseconds by) {
            if (stamp) {
                stamp->Moment += by;
            }
            return stamp;
        };
        // Later than the 250 ms of the stamped releases, and after the latest onset in the table,
        // so a release without a stamp still counts as a response to a shown stimulus.
        clock.now = due + 400ms;
        engine.MouseUp(MouseButton::Left, shifted(row.Release, due));
        clock.now = due + 700ms;
        engine.MouseDown(MouseButton::Right, shifted(row.Press, due));

        // Must stop the test here, since calling back() on an empty vector is undefined.
        ASSERT_FALSE(view.recorded.empty());
        const TrialTiming& timing = view.recorded.back().Timing;
        TrialTiming expected = row.Expected;
        // Only the onset is a moment that depends on the trial. The frame stamp is expected back
        // exactly as reported, and the lateness is already a distance from the due moment.
        expected.Presentation.Onset += due;
        EXPECT_EQ(timing.Presentation.Onset, expected.Presentation.Onset);
        EXPECT_EQ(timing.Presentation.Source, expected.Presentation.Source);
        EXPECT_EQ(timing.Presentation.FrameCounter, expected.Presentation.FrameCounter);
        EXPECT_EQ(timing.Presentation.FrameStamp, expected.Presentation.FrameStamp);
        EXPECT_EQ(timing.Presentation.FrameMissed, expected.Presentation.FrameMissed);
        EXPECT_EQ(timing.Presentation.Copied, expected.Presentation.Copied);
        EXPECT_EQ(timing.OnsetLateness, expected.OnsetLateness);
        EXPECT_EQ(timing.Release, expected.Release);
        EXPECT_EQ(timing.SecondButton, expected.SecondButton);

        // The next trial follows a presented frame.
        presenter.calls.clear();
        clock.Advance(1s);
        if (!previousHadAFrame) {
            const nanoseconds next = PressLeft();
            ReportOnset({.Onset = next + 2ms,
                         .Source = OnsetSource::PresentedFrame,
                         .FrameCounter = 99,
                         .FrameStamp = std::chrono::microseconds(1),
                         .FrameMissed = true,
                         .Copied = true});
            clock.now = next + 300ms;
            engine.MouseUp(MouseButton::Left, Fused(next + 300ms));
            engine.MouseDown(MouseButton::Right, Fused(next + 500ms));
            clock.Advance(1s);
        }
    }
}

const PresentationReport OnTimeFlip{.Onset = 0ns,
                                    .Source = OnsetSource::PresentedFrame,
                                    .FrameCounter = 1234,
                                    .FrameStamp = std::chrono::microseconds(3'600'016'000),
                                    .FrameMissed = false,
                                    .Copied = false};
// Both the onset and the frame stamp lie 17'250 us after those of OnTimeFlip, and both flags
// differ from it, so mixing up the two reports cannot go unnoticed.
const PresentationReport LateCopy{.Onset = 17'250us,
                                  .Source = OnsetSource::PresentedFrame,
                                  .FrameCounter = 1235,
                                  .FrameStamp = std::chrono::microseconds(3'600'033'250),
                                  .FrameMissed = true,
                                  .Copied = true};
const PresentationReport FallbackOnset = OnsetWithoutFrame(1'500us, OnsetSource::Fallback);

// A stamp marked as the handler's clock and no stamp at all must be recorded alike. The last row
// mixes the two kinds, which shows that release and press each keep their own source.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordedTiming,
    ::testing::Values(
        TimingRow{"FrameOnTimeFusedStamps", OnTimeFlip, Fused(250ms), Fused(520ms),
                  TrialTiming{OnTimeFlip, 0ns, ResponseStampSource::ServerTimeFused,
                              ResponseStampSource::ServerTimeFused}},
        TimingRow{"MissedFrameCopied", LateCopy, Fused(250ms), Fused(520ms),
                  TrialTiming{LateCopy, 17'250us, ResponseStampSource::ServerTimeFused,
                              ResponseStampSource::ServerTimeFused}},
        TimingRow{"FallbackWithHandlerStamps", FallbackOnset,
                  ResponseStamp{250ms, ResponseStampSource::HandlerClock},
                  ResponseStamp{520ms, ResponseStampSource::HandlerClock},
                  TrialTiming{FallbackOnset, 1'500us, ResponseStampSource::HandlerClock,
                              ResponseStampSource::HandlerClock}},
        TimingRow{"NoStampsAreTheHandlersClock", FallbackOnset, std::nullopt, std::nullopt,
                  TrialTiming{FallbackOnset, 1'500us, ResponseStampSource::HandlerClock,
                              ResponseStampSource::HandlerClock}},
        TimingRow{"ReleaseFusedPressNot", OnTimeFlip, Fused(250ms), std::nullopt,
                  TrialTiming{OnTimeFlip, 0ns, ResponseStampSource::ServerTimeFused,
                              ResponseStampSource::HandlerClock}}),
    [](const ::testing::TestParamInfo<TimingRow>& info) { return info.param.Name; });

// Without a presenter the tick that shows the circle is the onset, however late after the press
// plus the delay it comes; every response is the handler's reading of the clock.
TEST_F(PreciseTrialEngineTest, PolledTrialRecordsTheTickAsItsOnset) {
    // Has to come before the press: a trial keeps the way of showing its stimulus that was set
    // when it began.
    engine.SetPresenter(nullptr);
    const nanoseconds pressed = clock.now;
    engine.MouseDown(MouseButton::Left, Fused(pressed - 2ms));
    clock.now = pressed + 1500ms;
    engine.Tick();
    // Exactly 1500 ms after the press was handled is not yet enough for the tick to show the
    // circle; the next tick, at 1513 ms, does.
    ASSERT_FALSE(engine.StimulusShown());
    clock.now = pressed + 1513ms;
    engine.Tick();
    ASSERT_TRUE(engine.StimulusShown());
    clock.now = pressed + 1800ms;
    engine.MouseUp(MouseButton::Left, Fused(pressed + 1790ms));
    engine.MouseDown(MouseButton::Right, Fused(pressed + 1900ms));

    ASSERT_EQ(view.recorded.size(), 1U);
    const TrialTiming& timing = view.recorded.back().Timing;
    EXPECT_EQ(timing.Presentation.Source, OnsetSource::ClassicPoll);
    EXPECT_EQ(timing.Presentation.Onset, pressed + 1513ms);
    EXPECT_FALSE(timing.Presentation.FrameCounter);
    EXPECT_FALSE(timing.Presentation.FrameStamp);
    EXPECT_FALSE(timing.Presentation.FrameMissed);
    EXPECT_FALSE(timing.Presentation.Copied);
    // Lateness counts from the press's stamp, 2 ms before its handler ran: the due moment is 1498
    // ms after the handler, and 1513 - 1498 = 15.
    EXPECT_EQ(timing.OnsetLateness, 15ms);
    EXPECT_EQ(timing.Release, ResponseStampSource::HandlerClock);
    EXPECT_EQ(timing.SecondButton, ResponseStampSource::HandlerClock);
}

// The stamp decides, not the order of arrival: the release is handled 2 ms after the onset with
// the circle already visible, but it happened 1 ms before the frame. The circle goes away again,
// and the measurement number stays at 1 with its row empty, so the same measurement is repeated.
TEST_F(PreciseTrialEngineTest, ReleaseStampedBeforeTheFrameIsAnEarlyRelease) {
    const nanoseconds due = PressLeft();
    const nanoseconds onset = due + 5ms;
    ReportOnset(onset);
    clock.now = onset + 2ms;
    engine.MouseUp(MouseButton::Left, Fused(onset - 1ms));
    EXPECT_EQ(view.caption, EarlyReleaseText);
    EXPECT_FALSE(engine.FirstButtonDown());
    EXPECT_FALSE(engine.StimulusShown());
    EXPECT_FALSE(view.circleVisible);
    EXPECT_EQ(engine.MeasurementNumber(), 1);
    EXPECT_EQ(Row(1), (Cells{"", "", ""}));
}

TEST_F(PreciseTrialEngineTest, ReleaseBeforeTheReportAsksForAShownFrameFirst) {
    const nanoseconds due = PressLeft();
    const nanoseconds onset = due + 2ms;
    // The fake presenter runs this inside the engine's request, so the onset arrives while MouseUp
    // is still at work. The engine must take it in before it judges the release, which then counts
    // as 179 ms rather than as early.
    presenter.onReport = [&] {
        engine.StimulusPresented(Frame(onset));
    };
    clock.now = onset + 180ms;
    engine.MouseUp(MouseButton::Left, Fused(onset + 179ms));
    EXPECT_EQ(presenter.calls, (Calls{"present", "report"}));
    EXPECT_EQ(engine.StimulusTimeMs(), 179.0);
    EXPECT_NE(view.caption, EarlyReleaseText);
}

TEST_F(PreciseTrialEngineTest, ReleaseWithNoFrameShownCancelsThePresentation) {
    const nanoseconds due = PressLeft();
    clock.now = due - 300ms;
    engine.MouseUp(MouseButton::Left, Fused(due - 301ms));
    // The request for a shown frame must precede the cancel, because a frame that is already on
    // the screen would turn this release into a valid response.
    EXPECT_EQ(presenter.calls, (Calls{"present", "report", "cancel"}));
    EXPECT_EQ(view.caption, EarlyReleaseText);
    // A report that crosses the cancel shows nothing.
    engine.StimulusPresented(Frame(due));
    EXPECT_FALSE(engine.StimulusShown());
    EXPECT_FALSE(view.circleVisible);
}

// A right press before the stimulus neither writes a row nor cancels the schedule, and the onset
// reported afterwards still shows the circle.
TEST_F(PreciseTrialEngineTest, RightPressWhileWaitingLeavesThePresentationAlone) {
    const nanoseconds due = PressLeft();
    clock.now = due - 1s;
    engine.MouseDown(MouseButton::Right, Fused(due - 1s));
    EXPECT_EQ(presenter.calls, (Calls{"present"}));
    EXPECT_EQ(Row(1), (Cells{"", "", ""}));
    engine.StimulusPresented(Frame(due));
    EXPECT_TRUE(view.circleVisible);
}

// The delay starts over with the second press, which comes 400 ms after the first, so the due
// moment moves by the same 400 ms. The old presentation is cancelled before the new one is
// requested; in the other order the cancel could hit the new one.
TEST_F(PreciseTrialEngineTest, NewLeftPressDropsThePendingPresentationAndSchedulesAnew) {
    const nanoseconds firstDue = PressLeft();
    clock.Advance(400ms);
    const nanoseconds secondDue = PressLeft();
    EXPECT_EQ(secondDue, firstDue + 400ms);
    EXPECT_EQ(presenter.calls, (Calls{"present", "cancel", "present"}));
}

// The repaint of the caption at the press may take milliseconds; the delay is the participant's
// from the press, whether the press has the server's stamp or only the handler's time.
TEST_F(PreciseTrialEngineTest, TheDelayRunsFromThePressNotFromTheRepaintAfterIt) {
    const nanoseconds handled = clock.now;
    const struct {
        const char* name;
        std::optional<ResponseStamp> stamp;
        nanoseconds expectedPress;
    } rows[] = {{"server stamp", Fused(handled - 3ms), handled - 3ms},
                {"handler time", std::nullopt, handled}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clock.now = handled;
        // Stands for a repaint that takes 12 ms. The view drops the callback once it has run, so
        // each row has to set it again.
        view.onDispatch = [this] {
            clock.Advance(12ms);
        };
        engine.MouseDown(MouseButton::Left, row.stamp);
        // The stamped press is due at handled + 1497 ms and the other at handled + 1500 ms.
        // Counting from the end of the repaint would give handled + 1512 ms for both.
        EXPECT_EQ(presenter.due, row.expectedPress + 1500ms);
    }
}

// The left press fixes whether a trial is shown by the presenter or on the tick. Changing the
// presenter while a trial waits must not leave it without an onset or give it two.
TEST_F(PreciseTrialEngineTest, TheSwitchTakesEffectAtTheNextTrial) {
    // Switched off during a precise trial: the trial stays with its presenter.
    const nanoseconds due = PressLeft();
    engine.SetPresenter(nullptr);
    clock.now = due + 100ms;
    engine.Tick();
    EXPECT_FALSE(engine.StimulusShown());
    ReportOnset(due + 1ms);
    clock.now = due + 201ms;
    engine.MouseUp(MouseButton::Left, Fused(due + 201ms));
    EXPECT_EQ(engine.StimulusTimeMs(), 200.0);

    // The next trial polls on the tick, as without a presenter.
    presenter.calls.clear();
    engine.MouseDown(MouseButton::Left);
    clock.Advance(1600ms);
    engine.Tick();
    EXPECT_TRUE(engine.StimulusShown());
    EXPECT_TRUE(presenter.calls.empty());

    // Switched on during a polled trial: that trial still shows on the tick.
    engine.MouseDown(MouseButton::Left);
    // Set only after the press, so the waiting trial is still a polled one and the presenter must
    // receive no call for it.
    engine.SetPresenter(&presenter);
    clock.Advance(1600ms);
    engine.Tick();
    EXPECT_TRUE(engine.StimulusShown());
    EXPECT_TRUE(presenter.calls.empty());
}

TEST_F(PreciseTrialEngineTest, OnsetReportedTwiceCountsOnce) {
    const nanoseconds due = PressLeft();
    ReportOnset(due + 1ms);
    // Emptied so that any reaction of the view to the second report becomes visible below.
    view.calls.clear();
    engine.StimulusPresented(Frame(due + 30ms));
    EXPECT_TRUE(view.calls.empty());
    clock.now = due + 101ms;
    engine.MouseUp(MouseButton::Left, Fused(due + 101ms));
    // Counts from the first onset: 101 - 1 = 100 ms. The second report would have made it 101 - 30
    // = 71 ms.
    EXPECT_EQ(engine.StimulusTimeMs(), 100.0);
}

// Handling a left press dispatches pending events, and those can finish the run before the press
// itself is done. The press must notice this when the dispatch returns, or it would schedule a
// stimulus for a run that is over.
TEST_F(PreciseTrialEngineTest, RunEndedInsideTheLeftPressesDispatchSchedulesNoOnset) {
    const nanoseconds due = PressLeft();
    // The previous trial's onset arrives, its release and the last measurement end the run, all
    // while the next left press dispatches its pending events.
    view.onDispatch = [&] {
        engine.StimulusPresented(Frame(due));
        engine.MouseUp(MouseButton::Left, Fused(due + 200ms));
        // Lowers the limit in the middle of the run, so that the right press on the next line
        // completes the last measurement and ends the run.
        settings.NumberOfMeasurements = 0;
        engine.MouseDown(MouseButton::Right, Fused(due + 300ms));
        // Comes last in the callback, so that the list checked below holds only what the outer
        // press asks for after its dispatch.
        presenter.calls.clear();
    };
    // Pressed after all of them.
    clock.now = due + 400ms;
    engine.MouseDown(MouseButton::Left);
    EXPECT_FALSE(view.runActive);
    EXPECT_FALSE(view.circleVisible);
    EXPECT_TRUE(presenter.calls.empty());
    // Even an onset reported now must leave the circle hidden, because the run has ended.
    engine.StimulusPresented(Frame(due + 1s));
    EXPECT_FALSE(view.circleVisible);
}

} // namespace
} // namespace kelvora
