/*
 * Checks which mouse input the engine drops, and what a left release does when it cannot end a
 * stimulus. The parameterized test brings the engine into a state without a taken stimulus time,
 * copies what can be observed, sends one right press and expects an identical copy. The other
 * tests drive trials through the fixture's engine, clock and view, then compare the view's call
 * log, the table rows and the stopwatches. The tests advance a fake clock, so intervals can be
 * compared exactly.
 */
#include <gtest/gtest.h>

#include "TrialEngineFixture.h"
#include "experiment/TrialEngine.h"

namespace kelvora::testing {
namespace {

// Everything a right press can see and change.
struct EngineSnapshot {
    bool firstButtonDown;
    bool stimulusShown;
    bool secondButtonDone;
    bool stimulusTimeTaken;
    bool circleVisible;
    std::int32_t measurementNumber;
    double stimulusTimeMs;
    double secondButtonTimeMs;
    // In both arrays index 0 is the delay stopwatch, 1 the stimulus stopwatch and 2 the
    // second-button stopwatch, the order in which Snapshot() lists them.
    std::array<bool, 3> running;
    std::array<double, 3> elapsed;
    std::string caption;
    // Compares member by member, the doubles exactly, which suits a check that nothing was
    // written. A new field joins the comparison by itself, but Snapshot() has to fill it.
    friend bool operator==(const EngineSnapshot&, const EngineSnapshot&) = default;
};

// The name becomes part of the generated test's name, so it must be unique in the suite and made
// of characters GoogleTest accepts there: no spaces or dashes.
struct UnmeasuredCase {
    const char* name;
    // Runs on the fixture just before the snapshot. The lambdas reach into the fixture from
    // outside the class, so the members they use must be public there.
    std::function<void(TrialEngineTest&)> before;
    // GoogleTest prints the parameter through this operator; without it a failure would show the
    // object's raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const UnmeasuredCase& c) {
        return out << c.name;
    }
};

class UnmeasuredRightPress : public TrialEngineTest,
                             public ::testing::WithParamInterface<UnmeasuredCase> {
protected:
    EngineSnapshot Snapshot() const {
        const std::array<const Stopwatch*, 3> stopwatches{
            &engine.DelayStopwatch(), &engine.StimulusStopwatch(), &engine.SecondButtonStopwatch()};
        // Aggregate initialization goes by position, so the values must keep the declaration order
        // of EngineSnapshot. The two empty braces zero the arrays until the loop below fills them.
        EngineSnapshot snapshot{engine.FirstButtonDown(),
                                engine.StimulusShown(),
                                engine.SecondButtonDone(),
                                engine.StimulusTimeTaken(),
                                view.circleVisible,
                                engine.MeasurementNumber(),
                                engine.StimulusTimeMs(),
                                engine.SecondButtonTimeMs(),
                                {},
                                {},
                                view.caption};
        // The elapsed time of a running stopwatch matches between two snapshots because the test
        // does not advance the clock from one to the other.
        for (std::size_t i = 0; i < stopwatches.size(); ++i) {
            snapshot.running[i] = stopwatches[i]->Running();
            snapshot.elapsed[i] = stopwatches[i]->Elapsed();
        }
        return snapshot;
    }
};

// No stimulus time was taken since the last left press: a right press has nothing to record
// and is ignored as a second right press is.
TEST_P(UnmeasuredRightPress, IsIgnored) {
    GetParam().before(*this);
    const EngineSnapshot before = Snapshot();
    const std::int32_t rowsBefore = view.table.RowCount();
    // Must come after the preparation, whose own presses and releases have already logged calls.
    view.calls.clear();

    engine.MouseDown(MouseButton::Right);

    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(view.table.RowCount(), rowsBefore);
    // This is the row the next measurement would fill. An unchanged row count alone would not
    // reveal text written into a row that already exists.
    EXPECT_EQ(Row(before.measurementNumber), Cells{});
    EXPECT_EQ(Snapshot(), before);
}

// A case belongs here if no stimulus time stands when its lambda returns; otherwise the right
// press would rightly record a row.
INSTANTIATE_TEST_SUITE_P(
    OffPaths, UnmeasuredRightPress,
    ::testing::Values(UnmeasuredCase{"ProgramStart",
                                     [](TrialEngineTest&) {
                                     }},
                      UnmeasuredCase{"AfterAnEarlyRelease",
                                     [](TrialEngineTest& t) {
                                         t.engine.MouseDown(MouseButton::Left);
                                         // 300 ms is below the shortest delay of 1000 ms and no
                                         // Tick() runs, so the release comes before any stimulus.
                                         t.clock.Advance(300ms);
                                         t.engine.MouseUp(MouseButton::Left);
                                     }},
                      UnmeasuredCase{"AfterAnEarlyReleaseFollowingAMeasurement",
                                     [](TrialEngineTest& t) {
                                         // Leaves 200 and 100 ms behind from a finished trial,
                                         // which the later right press must not record a second
                                         // time.
                                         t.RunTrial(200ms, 100ms);
                                         t.engine.MouseDown(MouseButton::Left);
                                         t.clock.Advance(300ms);
                                         t.engine.MouseUp(MouseButton::Left);
                                     }},
                      UnmeasuredCase{"WhileLeftIsHeldBeforeTheStimulus",
                                     [](TrialEngineTest& t) {
                                         t.engine.MouseDown(MouseButton::Left);
                                     }},
                      UnmeasuredCase{"WhileLeftIsHeldDuringTheStimulus",
                                     [](TrialEngineTest& t) {
                                         t.PressLeftUntilStimulus();
                                     }},
                      UnmeasuredCase{"AfterANewLeftPressThatFollowedATakenTime",
                                     [](TrialEngineTest& t) {
                                         t.PressLeftUntilStimulus();
                                         t.clock.Advance(200ms);
                                         t.engine.MouseUp(MouseButton::Left);
                                         // The release just before took 200 ms; this new press
                                         // makes that time void before a right press could use it.
                                         t.engine.MouseDown(MouseButton::Left);
                                     }},
                      UnmeasuredCase{"AfterAStrayLeftReleaseWithoutAPress",
                                     [](TrialEngineTest& t) {
                                         t.engine.MouseUp(MouseButton::Left);
                                     }},
                      UnmeasuredCase{"AfterAStrayLeftReleaseFollowingAnEarlyRelease",
                                     [](TrialEngineTest& t) {
                                         t.RunTrial(200ms, 100ms);
                                         t.engine.MouseDown(MouseButton::Left);
                                         t.engine.MouseUp(MouseButton::Left);
                                         t.clock.Advance(1s);
                                         // The left button is already up here. Unlike a stray
                                         // release straight after a measurement, this one has no
                                         // time to take again, because the press in between voided
                                         // it.
                                         t.engine.MouseUp(MouseButton::Left);
                                     }},
                      UnmeasuredCase{"AfterStartNewMeasurementDuringAWait",
                                     [](TrialEngineTest& t) {
                                         t.RunTrial(200ms, 100ms);
                                         t.engine.MouseDown(MouseButton::Left);
                                         // Sets the number back from 2 to 1 while the left press
                                         // stays in force, so the empty row looked at is row 1.
                                         t.engine.RearmRun();
                                     }}),
    [](const ::testing::TestParamInfo<UnmeasuredCase>& info) { return info.param.name; });

TEST_F(TrialEngineTest, EarlyReleaseCancelsTheTrialWithoutARow) {
    RunTrial(200ms, 100ms);
    engine.MouseDown(MouseButton::Left);
    clock.Advance(300ms);
    // Drops the calls of the trial and the press, leaving the release's own calls to be compared
    // in order.
    view.calls.clear();
    engine.MouseUp(MouseButton::Left);

    EXPECT_EQ(view.caption, EarlyReleaseText);
    EXPECT_EQ(view.calls, (Calls{"caption", "early release", "hide circle", "repaint"}));
    EXPECT_FALSE(engine.FirstButtonDown());
    EXPECT_FALSE(engine.SecondButtonDone());
    // The first trial moved the number from 1 to 2; the early release leaves it there, so the
    // repeated trial fills row 2.
    EXPECT_EQ(engine.MeasurementNumber(), 2);
    EXPECT_EQ(Row(2), Cells{});
    EXPECT_FALSE(engine.DelayStopwatch().Running());
    EXPECT_EQ(engine.DelayStopwatch().Elapsed(), 0.0);
    EXPECT_FALSE(engine.SecondButtonStopwatch().Running());

    // The repeated trial gets the row, with its own times.
    RunTrial(180ms, 90ms);
    EXPECT_EQ(Row(2), (Cells{"2", "180", "90"}));
}

// A right press during the wait or the stimulus must not restart or end an interval. The stimulus
// lasts 80 + 40 = 120 ms across the second stray press, and the second button then takes 30 ms.
TEST_F(TrialEngineTest, RightPressesWhileLeftIsHeldLeaveTheTrialItsOwnTimes) {
    engine.MouseDown(MouseButton::Left);
    clock.Advance(100ms);
    engine.MouseDown(MouseButton::Right);
    // The wait goes on: a tick past the delay still shows the stimulus.
    TickUntilStimulus();
    EXPECT_TRUE(view.circleVisible);
    clock.Advance(80ms);
    engine.MouseDown(MouseButton::Right);
    EXPECT_TRUE(view.circleVisible);
    EXPECT_EQ(engine.MeasurementNumber(), 1);

    clock.Advance(40ms);
    engine.MouseUp(MouseButton::Left);
    EXPECT_FALSE(view.circleVisible);
    clock.Advance(30ms);
    engine.MouseDown(MouseButton::Right);
    EXPECT_EQ(Row(1), (Cells{"1", "120", "30"}));
    EXPECT_EQ(engine.MeasurementNumber(), 2);
}

// The stimulus stopwatch stopped at the trial's own release, so the extra second is not added and
// the time stays 200 ms. The second-button stopwatch starts again, yet the done flag and the
// caption stay as the measurement left them.
TEST_F(TrialEngineTest, LeftReleaseWithoutTrialTakesTheSameStimulusTimeAgain) {
    RunTrial(200ms, 100ms);
    const std::string caption = view.caption;
    clock.Advance(1s);
    view.calls.clear();
    engine.MouseUp(MouseButton::Left);
    EXPECT_EQ(engine.StimulusTimeMs(), 200.0);
    EXPECT_TRUE(engine.SecondButtonStopwatch().Running());
    EXPECT_TRUE(engine.SecondButtonDone());
    EXPECT_EQ(view.caption, caption);
    EXPECT_EQ(view.calls, (Calls{"hide circle", "repaint"}));
}

struct IgnoredCase {
    const char* name;
    bool runActive;
    // True sends the button through MouseDown(), false through MouseUp().
    bool press;
    MouseButton button;
};

TEST_F(TrialEngineTest, IgnoredInputsChangeNothing) {
    const std::vector<IgnoredCase> cases{
        {"middle press", true, true, MouseButton::Middle},
        {"extra press", true, true, MouseButton::Extra},
        {"middle release", true, false, MouseButton::Middle},
        {"extra release", true, false, MouseButton::Extra},
        {"right release", true, false, MouseButton::Right},
        {"left press, no run", false, true, MouseButton::Left},
        {"right press, no run", false, true, MouseButton::Right},
        {"left release, no run", false, false, MouseButton::Left},
    };
    // The cases share one engine and the call log is not cleared between them, so a case that has
    // an effect makes the later ones fail too; the first name reported is the culprit.
    for (const auto& c : cases) {
        view.runActive = c.runActive;
        c.press ? engine.MouseDown(c.button) : engine.MouseUp(c.button);
        engine.Tick();
        EXPECT_TRUE(view.calls.empty()) << c.name;
        EXPECT_FALSE(engine.FirstButtonDown()) << c.name;
        EXPECT_FALSE(engine.SecondButtonDone()) << c.name;
        EXPECT_FALSE(engine.SecondButtonStopwatch().Running()) << c.name;
        EXPECT_EQ(engine.MeasurementNumber(), 1) << c.name;
    }
}

TEST_F(TrialEngineTest, SecondRightPressIsIgnored) {
    RunTrial(200ms, 100ms);
    view.calls.clear();
    engine.MouseDown(MouseButton::Right);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(engine.MeasurementNumber(), 2);
}

} // namespace
} // namespace kelvora::testing
