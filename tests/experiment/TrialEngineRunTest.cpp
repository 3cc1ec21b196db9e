/*
 * Follows a run from its first row to its end and into the next run: when the measurement count
 * finishes it, what rearming resets and keeps, and what each recorded measurement carries. The
 * tests change the settings between trials, because the engine compares its number with the count
 * as trials complete. Two tests hook the view's dispatch to send input from inside a handler,
 * which pins the order in which a press or a release updates the state. Results are read from the
 * table, the view's caption and its list of recorded measurements.
 */
#include <gtest/gtest.h>

#include "TrialEngineFixture.h"
#include "experiment/TrialEngine.h"

namespace kelvora::testing {
namespace {

TEST_F(TrialEngineTest, LastMeasurementFinishesTheRun) {
    // Both passes use the same engine, so the second continues at measurement 2 rather than
    // starting over.
    for (const bool autoView : {true, false}) {
        view.calls.clear();
        // Without the reset, the page opened in the first pass would still be set when the second
        // expects none.
        view.page.reset();
        view.autoView = autoView;
        // Makes the coming trial the last one: the count is 1 in the first pass and 2 in the
        // second.
        settings.NumberOfMeasurements = engine.MeasurementNumber();
        RunTrial(200ms, 100ms);
        EXPECT_EQ(view.caption, CompletedText) << autoView;
        EXPECT_FALSE(view.runActive) << autoView;
        EXPECT_FALSE(view.circleVisible) << autoView;
        EXPECT_EQ(view.page, autoView ? std::optional<Page>(Page::Data) : std::nullopt);
        EXPECT_TRUE(engine.SecondButtonDone());
        EXPECT_FALSE(engine.FirstButtonDown());

        // Finished: every press and release is ignored.
        view.calls.clear();
        engine.MouseDown(MouseButton::Left);
        engine.MouseUp(MouseButton::Left);
        engine.MouseDown(MouseButton::Right);
        EXPECT_TRUE(view.calls.empty()) << autoView;
        // Finishing switched the run off; without turning it on again the presses of the next pass
        // would be ignored.
        view.runActive = true;
    }
}

TEST_F(TrialEngineTest, RearmStartsANewRunFromRowOne) {
    settings.NumberOfMeasurements = 1;
    view.autoView = true;
    RunTrial(200ms, 100ms);
    ASSERT_FALSE(view.runActive);
    view.calls.clear();

    engine.RearmRun();
    // The log is compared in order, so moving a step within RearmRun() fails here even if the end
    // state is the same.
    EXPECT_EQ(view.calls, (Calls{"timer on", "caption", "clear table", "page"}));
    EXPECT_EQ(view.caption, RearmText);
    EXPECT_EQ(view.page, Page::Experiment);
    EXPECT_EQ(engine.MeasurementNumber(), 1);
    EXPECT_EQ(Row(1), Cells{});
    // Clearing the table spares row 0, which holds the column headings.
    EXPECT_EQ(Row(0), (Cells{"Number", "Stimulus", "2nd button"}));

    // The flags are kept: a right press waits for the first left press.
    engine.MouseDown(MouseButton::Right);
    EXPECT_EQ(engine.MeasurementNumber(), 1);
    RunTrial(150ms, 90ms);
    EXPECT_EQ(Row(1), (Cells{"1", "150", "90"}));
}

// Rearming sets the number back to 1 but leaves the pressed button and the running delay alone.
// The 3 s are more than the longest delay of 1999 ms, so the next tick shows the stimulus.
TEST_F(TrialEngineTest, RearmDuringATrialLetsTheTrialGoOn) {
    RunTrial(200ms, 100ms);
    engine.MouseDown(MouseButton::Left);
    engine.RearmRun();
    EXPECT_TRUE(engine.FirstButtonDown());
    EXPECT_EQ(engine.MeasurementNumber(), 1);
    clock.Advance(3s);
    engine.Tick();
    EXPECT_TRUE(view.circleVisible);
}

// The third trial completes as number 3 against a count of 1, so a check for equality would never
// end this run. The number still moves on to 4.
TEST_F(TrialEngineTest, LoweredCountEndsTheRunAtTheNextMeasurement) {
    RunTrial(200ms, 100ms);
    RunTrial(210ms, 110ms);
    settings.NumberOfMeasurements = 1;
    RunTrial(220ms, 120ms);
    EXPECT_FALSE(view.runActive);
    EXPECT_EQ(engine.MeasurementNumber(), 4);
    // The argument is the number of the next measurement, so 4 yields rows 1 to 3.
    EXPECT_EQ(view.table.BuildDataTableText(engine.MeasurementNumber()),
              "1\t200\t100 \r\n2\t210\t110 \r\n3\t220\t120 \r\n");
}

TEST_F(TrialEngineTest, RaisedCountGrowsTheTable) {
    // Sized for fewer measurements than will follow, so recording the third must add a row.
    view.table.SetUp(2);
    settings.NumberOfMeasurements = 3;
    for (int trial = 0; trial < 3; ++trial) {
        RunTrial(200ms, 100ms);
    }
    // The heading row counts too: 1 + 3 = 4.
    EXPECT_EQ(view.table.RowCount(), 4);
    EXPECT_EQ(Row(3), (Cells{"3", "200", "100"}));
    EXPECT_FALSE(view.runActive);
    EXPECT_EQ(view.table.BuildDataTableText(engine.MeasurementNumber()),
              "1\t200\t100 \r\n2\t200\t100 \r\n3\t200\t100 \r\n");
}

// The count is looked at after a measurement is recorded, not before a trial starts, so a count of
// 0 still gives one row and then ends the run.
TEST_F(TrialEngineTest, ZeroMeasurementsRecordsOneRowAndFinishes) {
    view.table.SetUp(1);
    settings.NumberOfMeasurements = 0;
    RunTrial(200ms, 100ms);
    EXPECT_EQ(view.table.RowCount(), 2);
    EXPECT_EQ(Row(1), (Cells{"1", "200", "100"}));
    EXPECT_FALSE(view.runActive);
    EXPECT_EQ(view.caption, CompletedText);
}

TEST_F(TrialEngineTest, EventsDispatchedByStartTrialSeeThePreviousTrial) {
    PressLeftUntilStimulus();
    clock.Advance(200ms);
    engine.MouseUp(MouseButton::Left);
    clock.Advance(50ms);
    struct Seen {
        bool firstButtonDown;
        bool secondButtonDone;
        bool secondRunning;
    };
    std::optional<Seen> seen;
    // Runs in the middle of the next left press, when the view dispatches waiting events. The
    // right press sent here still belongs to the previous trial.
    view.onDispatch = [&] {
        seen = Seen{engine.FirstButtonDown(), engine.SecondButtonDone(),
                    engine.SecondButtonStopwatch().Running()};
        engine.MouseDown(MouseButton::Right);
    };

    engine.MouseDown(MouseButton::Left);

    ASSERT_TRUE(seen.has_value());
    // The press has not set its flag yet and the old second-button stopwatch is still running,
    // which is why the nested right press can record 50 ms.
    EXPECT_FALSE(seen->firstButtonDown);
    EXPECT_FALSE(seen->secondButtonDone);
    EXPECT_TRUE(seen->secondRunning);
    EXPECT_EQ(Row(1), (Cells{"1", "200", "50"}));
    // The rest of StartTrial runs regardless of what the nested press did.
    EXPECT_TRUE(engine.FirstButtonDown());
    // The nested press had set this flag and StartTrial cleared it again afterwards; otherwise the
    // new trial would begin as already done.
    EXPECT_FALSE(engine.SecondButtonDone());
    EXPECT_FALSE(engine.SecondButtonStopwatch().Running());
    EXPECT_EQ(engine.SecondButtonStopwatch().Elapsed(), 0.0);
    EXPECT_EQ(engine.MeasurementNumber(), 2);
    // The nested press's caption replaced the one StartTrial set before dispatching.
    EXPECT_EQ(view.caption, "Reaction times are: \r\n200 ms (visual stimulus) \r\n50 ms (second "
                            "button) \r\nPress left mouse button for next measurement.");
}

// A release finishes its state changes before it dispatches: the button is up, the circle hidden
// and the second-button stopwatch running. A right press handled inside the release therefore
// completes the trial.
TEST_F(TrialEngineTest, EventsDispatchedByTheReleaseSeeTheNewState) {
    PressLeftUntilStimulus();
    clock.Advance(200ms);
    struct Seen {
        bool firstButtonDown;
        bool stimulusShown;
        bool circleVisible;
        bool secondRunning;
    };
    std::optional<Seen> seen;
    view.onDispatch = [&] {
        seen = Seen{engine.FirstButtonDown(), engine.StimulusShown(), view.circleVisible,
                    engine.SecondButtonStopwatch().Running()};
        // Falls inside the second-button interval, since that began before the dispatch; hence the
        // 5 in the row.
        clock.Advance(5ms);
        engine.MouseDown(MouseButton::Right);
    };

    engine.MouseUp(MouseButton::Left);

    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->firstButtonDown);
    EXPECT_FALSE(seen->stimulusShown);
    EXPECT_FALSE(seen->circleVisible);
    EXPECT_TRUE(seen->secondRunning);
    EXPECT_EQ(Row(1), (Cells{"1", "200", "5"}));
    EXPECT_TRUE(engine.SecondButtonDone());
}

TEST_F(TrialEngineTest, EachRecordedRowCarriesItsDelayAndTheEarlyReleasesBeforeIt) {
    std::vector<std::int32_t> delays;
    const auto earlyRelease = [this] {
        engine.MouseDown(MouseButton::Left);
        engine.MouseUp(MouseButton::Left);
    };
    const auto trial = [&](std::int32_t tickCount) {
        // The delay is drawn from the tick count, so different values here give the trials
        // different delays to tell apart.
        clock.tickCountMs = static_cast<std::uint64_t>(tickCount);
        PressLeftUntilStimulus();
        delays.push_back(engine.CurrentDelayMs());
        clock.Advance(200ms);
        engine.MouseUp(MouseButton::Left);
        clock.Advance(100ms);
        engine.MouseDown(MouseButton::Right);
    };
    trial(11);
    earlyRelease();
    earlyRelease();
    trial(222);
    trial(3333);

    ASSERT_EQ(view.recorded.size(), 3U);
    // The two early releases go to the next recorded row, and the counter then starts over: 0
    // before the first trial, 2 before the second, 0 before the third.
    const std::vector<std::int32_t> earlyReleases{0, 2, 0};
    for (std::size_t i = 0; i < view.recorded.size(); ++i) {
        SCOPED_TRACE(i);
        const RecordedMeasurement& row = view.recorded[i];
        EXPECT_EQ(row.Number, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(row.StimulusTimeMs, 200.0);
        EXPECT_EQ(row.SecondButtonTimeMs, 100.0);
        EXPECT_EQ(row.DelayMs, delays[i]);
        EXPECT_EQ(row.EarlyReleases, earlyReleases[i]);
    }
    // Guards the delay check above: with equal delays, a row carrying another trial's delay would
    // pass unnoticed.
    EXPECT_NE(delays[0], delays[1]);
}

TEST_F(TrialEngineTest, ANewRunForgetsTheEarlyReleasesOfTheOldOne) {
    engine.MouseDown(MouseButton::Left);
    engine.MouseUp(MouseButton::Left);
    // Makes sure there is something to forget; with a count of 0 the checks below would prove
    // nothing.
    ASSERT_EQ(engine.EarlyReleases(), 1);
    engine.RearmRun();
    RunTrial(200ms, 100ms);
    ASSERT_EQ(view.recorded.size(), 1U);
    EXPECT_EQ(view.recorded.front().EarlyReleases, 0);
    EXPECT_EQ(engine.EarlyReleases(), 0);
}

} // namespace
} // namespace kelvora::testing
