/*
 * Drives a TrialEngine through reaction-time trials using a clock that the tests move by hand and
 * a fake view that logs the calls made to it. In a full trial a left press draws a delay, a tick
 * past that delay shows the circle, the left release takes the stimulus time and starts the second
 * interval, and a right press ends that interval and records a row. The TrialEngineTest fixture
 * holds the clock, settings, view and engine, and its helpers press, tick and release in that
 * order. Tests built on it change settings or view fields between steps and expect the engine to
 * follow. Other tests leave the path on purpose with early releases, stray or nested presses, a
 * re-armed run and a changed measurement count.
 */
#include "experiment/TrialEngine.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fakes.h"
#include "ShownTexts.h"
#include "experiment/DelayDraw.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Cells = std::array<std::string, 3>;
using Calls = std::vector<std::string>;
using testing::CompletedText;
using testing::EarlyReleaseText;
using testing::WaitingText;

// Equals WaitingText with "Press left mouse button." put in front as its own line. The comparison
// is exact, so the space before each \r\n matters too.
const std::string RearmText = "Press left mouse button. \r\nKeep left mouse button pressed "
                              "\r\nuntil circle shows up. \r\nThen release left mouse button and "
                              "press right \r\nmouse button as quickly as you can.";

// Builds its own objects instead of using the fixture, because the fixture has already moved the
// measurement number to 1 and would hide the initial 0. Construction must not touch the view
// either.
TEST(TrialEngineCreation, StartsWithEverythingZeroAndClearedStopwatches) {
    testing::FakeClock clock;
    testing::FakeView view(clock);
    SettingsValues settings;
    TrialEngine engine(view, clock, settings);
    EXPECT_FALSE(engine.FirstButtonDown());
    EXPECT_FALSE(engine.StimulusShown());
    EXPECT_FALSE(engine.SecondButtonDone());
    EXPECT_EQ(engine.MeasurementNumber(), 0);
    EXPECT_EQ(engine.CurrentDelayMs(), 0);
    EXPECT_EQ(engine.CurrentDelaySeconds(), 0.0);
    EXPECT_EQ(engine.StimulusTimeMs(), 0.0);
    EXPECT_EQ(engine.SecondButtonTimeMs(), 0.0);
    for (const Stopwatch* stopwatch :
         {&engine.DelayStopwatch(), &engine.StimulusStopwatch(), &engine.SecondButtonStopwatch()}) {
        EXPECT_FALSE(stopwatch->Running());
        EXPECT_EQ(stopwatch->Elapsed(), 0.0);
    }
    EXPECT_TRUE(view.calls.empty());
}

// A window just created: run active, table set up for three measurements, count 1. Public, so
// that tables of cases can drive it.
class TrialEngineTest : public ::testing::Test {
public:
    // The engine member already exists when this body fills in the settings, so the fixture
    // depends on the engine reading them at the time of use and not copying them when built. The
    // table gets 3 + 1 = 4 rows: the heading in row 0 and one row for each measurement.
    TrialEngineTest() {
        settings.NumberOfMeasurements = 3;
        settings.DelayForStimulusShowupStart = 1000;
        settings.DelayForStimulusShowupEnd = 2000;
        view.table.SetUp(settings.NumberOfMeasurements + 1);
        engine.SetMeasurementNumber(1);
    }

    // Advances before each tick, up to 200 × 20 ms = 4 s, which is beyond the longest delay the
    // fixture's range allows. The bound turns a stimulus that fails to appear into a test failure
    // instead of an endless loop. A failed ASSERT here leaves this helper alone; the calling test
    // carries on.
    void TickUntilStimulus() {
        for (int tick = 0; tick < 200 && !engine.StimulusShown(); ++tick) {
            clock.Advance(20ms);
            engine.Tick();
        }
        ASSERT_TRUE(engine.StimulusShown());
    }

    // Needs an active run, since a left press is ignored without one. On return the left button is
    // still held and the stimulus interval has just begun at zero.
    void PressLeftUntilStimulus() {
        engine.MouseDown(MouseButton::Left);
        TickUntilStimulus();
    }

    // The first argument becomes the stimulus time and the second the second-button time. Ticks
    // that overshoot the delay don't count, because the stimulus interval starts at the tick that
    // shows the circle. With 200ms and 100ms the row reads "200" and "100".
    void RunTrial(std::chrono::nanoseconds stimulus, std::chrono::nanoseconds pause) {
        PressLeftUntilStimulus();
        clock.Advance(stimulus);
        engine.MouseUp(MouseButton::Left);
        clock.Advance(pause);
        engine.MouseDown(MouseButton::Right);
    }

    // Columns are number, stimulus time and second-button time. An unrecorded row compares equal
    // to Cells{}, three empty strings.
    Cells Row(std::int32_t row) const {
        return {view.table.Cell(0, row), view.table.Cell(1, row), view.table.Cell(2, row)};
    }

    // Declaration order matters: members are built from top to bottom, the view takes the clock,
    // and the engine takes the view, the clock and the settings. Moving the engine up would hand
    // it objects that aren't constructed yet.
    testing::FakeClock clock;
    SettingsValues settings;
    testing::FakeView view{clock};
    TrialEngine engine{view, clock, settings};
};

// Expected state after one step. The walk table fills it by position, so adding or swapping a
// field shifts the meaning of every row there.
struct Phase {
    bool firstButtonDown;
    bool stimulusShown;
    bool secondButtonDone;
    bool circleVisible;
    bool delayRunning;
    bool stimulusRunning;
    bool secondRunning;
    std::int32_t measurementNumber;
};

// One row of the walk: act changes the engine, then the whole Phase is compared. Steps build on
// each other, so a row is valid only after the ones above it.
struct WalkStep {
    const char* name;
    std::function<void()> act;
    Phase expected;
};

// Checks the full state after each input, including what must stay the same. The delay stopwatch
// is expected to run from the first left press to the end of the walk, even while the other two
// start and stop.
TEST_F(TrialEngineTest, NormalTrialWalksThroughThePhases) {
    const std::vector<WalkStep> walk{
        {"ready", [] {}, {false, false, false, false, false, false, false, 1}},
        {"left press",
         [&] { engine.MouseDown(MouseButton::Left); },
         {true, false, false, false, true, false, false, 1}},
        {"tick before the delay",
         [&] {
             // Half a second is under the 1000 ms lower limit, so the circle must stay hidden
             // whichever delay was drawn.
             clock.Advance(500ms);
             engine.Tick();
         },
         {true, false, false, false, true, false, false, 1}},
        {"tick after the delay",
         [&] {
             // The total wait is now 2.5 s, above the 2000 ms upper limit, so this single tick
             // must show the circle.
             clock.Advance(2s);
             engine.Tick();
         },
         {true, true, false, true, true, true, false, 1}},
        {"tick while shown",
         [&] {
             // These 20 ms already belong to the stimulus interval; with the 200 ms before the
             // release they make the 220 in row 1.
             clock.Advance(20ms);
             engine.Tick();
         },
         {true, true, false, true, true, true, false, 1}},
        {"left release",
         [&] {
             clock.Advance(200ms);
             engine.MouseUp(MouseButton::Left);
         },
         {false, false, false, false, true, false, true, 1}},
        {"right press",
         [&] {
             clock.Advance(150ms);
             engine.MouseDown(MouseButton::Right);
         },
         {false, false, true, false, true, false, false, 2}},
        {"right release",
         [&] { engine.MouseUp(MouseButton::Right); },
         {false, false, true, false, true, false, false, 2}},
        {"next left press",
         [&] { engine.MouseDown(MouseButton::Left); },
         {true, false, false, false, true, false, false, 2}},
    };
    for (const auto& step : walk) {
        step.act();
        const Phase& e = step.expected;
        EXPECT_EQ(engine.FirstButtonDown(), e.firstButtonDown) << step.name;
        EXPECT_EQ(engine.StimulusShown(), e.stimulusShown) << step.name;
        EXPECT_EQ(engine.SecondButtonDone(), e.secondButtonDone) << step.name;
        EXPECT_EQ(view.circleVisible, e.circleVisible) << step.name;
        EXPECT_EQ(engine.DelayStopwatch().Running(), e.delayRunning) << step.name;
        EXPECT_EQ(engine.StimulusStopwatch().Running(), e.stimulusRunning) << step.name;
        EXPECT_EQ(engine.SecondButtonStopwatch().Running(), e.secondRunning) << step.name;
        EXPECT_EQ(engine.MeasurementNumber(), e.measurementNumber) << step.name;
    }
    // The stimulus ran from the tick that showed it to the release.
    EXPECT_EQ(Row(1), (Cells{"1", "220", "150"}));
    // The walk ends with a new left press, which puts the waiting text back in place of the
    // reaction times shown after the right press.
    EXPECT_EQ(view.caption, WaitingText);
}

// Compares the engine's delay with that of a fresh DelayDraw given the same tick count and limits.
// The upper limit is exclusive, so the range 1000 to 2000 yields 1999 at most. Pressing left again
// without a release is enough to draw anew.
TEST_F(TrialEngineTest, DelayIsDrawnFromTheTickCountAtEveryLeftPress) {
    clock.tickCountMs = 987654;
    engine.MouseDown(MouseButton::Left);
    const std::int32_t first = engine.CurrentDelayMs();
    EXPECT_EQ(first, DelayDraw().DrawMs(987654, 1000, 2000));
    EXPECT_GE(first, 1000);
    EXPECT_LE(first, 1999);
    EXPECT_EQ(engine.CurrentDelaySeconds(), DelaySeconds(first));

    clock.tickCountMs = 55;
    engine.MouseDown(MouseButton::Left);
    EXPECT_EQ(engine.CurrentDelayMs(), DelayDraw().DrawMs(55, 1000, 2000));
    // Returning to the first tick count after a different draw must give the first delay again, so
    // no state may carry over from one draw to the next.
    clock.tickCountMs = 987654;
    engine.MouseDown(MouseButton::Left);
    EXPECT_EQ(engine.CurrentDelayMs(), first);
}

// Equal limits fix the delay at 1500 ms, which lets the test hit the boundary exactly. At 700 +
// 800 = 1500 ms the circle stays hidden, and one nanosecond more shows it, so the comparison is
// strictly greater.
TEST_F(TrialEngineTest, StimulusNeedsMoreThanTheDelayAcrossTicks) {
    settings.DelayForStimulusShowupStart = 1500;
    settings.DelayForStimulusShowupEnd = 1500;
    engine.MouseDown(MouseButton::Left);
    ASSERT_EQ(engine.CurrentDelaySeconds(), 1.5);
    clock.Advance(700ms);
    engine.Tick();
    clock.Advance(800ms);
    engine.Tick();
    // Confirms that the clock stands exactly on the boundary; otherwise the hidden circle below
    // would say nothing about equality.
    ASSERT_EQ(engine.DelayStopwatch().Elapsed(), 1.5);
    EXPECT_FALSE(engine.StimulusShown());
    EXPECT_FALSE(view.circleVisible);
    clock.Advance(1ns);
    engine.Tick();
    EXPECT_TRUE(engine.StimulusShown());
    EXPECT_TRUE(view.circleVisible);
    // The delay stopwatch restarts from zero after onset and keeps running unread.
    EXPECT_TRUE(engine.DelayStopwatch().Running());
    EXPECT_EQ(engine.DelayStopwatch().Elapsed(), 0.0);
}

// Gives each view call a cost of 1 ms, so that the order of window work and stopwatch starts or
// stops becomes visible in the measured times.
TEST_F(TrialEngineTest, WindowWorkIsCountedOnlyWhereItFallsInsideAnInterval) {
    view.callCost = 1ms;
    engine.MouseDown(MouseButton::Left);
    // Caption and repaint come before the delay starts.
    EXPECT_EQ(engine.DelayStopwatch().Elapsed(), 0.0);
    clock.Advance(3s);
    engine.Tick();
    clock.Advance(200ms);
    engine.MouseUp(MouseButton::Left);
    clock.Advance(100ms);
    engine.MouseDown(MouseButton::Right);
    // Showing the circle precedes the stimulus interval; the release tail (hide, repaint) is
    // inside the second-button interval; the row and caption come after it.
    EXPECT_EQ(engine.StimulusTimeMs(), 200.0);
    // 100 ms were advanced by hand, and hiding the circle and repainting add 1 ms each. Starting
    // the second stopwatch after that work would give 100 instead.
    EXPECT_EQ(engine.SecondButtonTimeMs(), 102.0);
}

// Both trials run on one engine, so the first fills row 1 and the second row 2. The count of 3
// keeps the run open; at the last measurement the completed text would replace this caption.
TEST_F(TrialEngineTest, ReactionTimesCaptionUsesTheRegionalSeparator) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {".", "Reaction times are: \r\n253.123 ms (visual stimulus) \r\n120.5 ms (second button) "
              "\r\nPress left mouse button for next measurement."},
        {",", "Reaction times are: \r\n253,123 ms (visual stimulus) \r\n120,5 ms (second button) "
              "\r\nPress left mouse button for next measurement."},
    };
    for (const auto& [separator, expected] : cases) {
        view.separator = separator;
        // 253'123us is 253.123 ms, and 120'500us is 120.5 ms, shown without trailing zeros.
        RunTrial(253'123us, 120'500us);
        EXPECT_EQ(view.caption, expected) << separator;
    }
    // Row 1 keeps its point after the separator has become a comma: cells hold text formatted when
    // the row was recorded.
    EXPECT_EQ(Row(1), (Cells{"1", "253.123", "120.5"}));
    EXPECT_EQ(Row(2), (Cells{"2", "253,123", "120,5"}));
}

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
    // Both arrays are ordered delay, stimulus, second button, as in Snapshot().
    std::array<bool, 3> running;
    std::array<double, 3> elapsed;
    std::string caption;
    // The defaulted comparison takes in each member, so a field added here is checked without
    // further work. Comparing doubles exactly is fine because the clock stands still between the
    // two snapshots.
    friend bool operator==(const EngineSnapshot&, const EngineSnapshot&) = default;
};

// A way of reaching a state in which no stimulus time is waiting to be recorded. The name also
// becomes the test's name suffix, so it must be unique and hold no spaces or punctuation.
struct UnmeasuredCase {
    const char* name;
    std::function<void(TrialEngineTest&)> before;
    // Lets GoogleTest print the case by name in its messages instead of dumping the object's
    // bytes.
    friend std::ostream& operator<<(std::ostream& out, const UnmeasuredCase& c) {
        return out << c.name;
    }
};

class UnmeasuredRightPress : public TrialEngineTest,
                             public ::testing::WithParamInterface<UnmeasuredCase> {
protected:
    // Reads the engine and the view without changing them, so it can be called on both sides of
    // the press under test.
    EngineSnapshot Snapshot() const {
        const std::array<const Stopwatch*, 3> stopwatches{
            &engine.DelayStopwatch(), &engine.StimulusStopwatch(), &engine.SecondButtonStopwatch()};
        // Values follow the declaration order of EngineSnapshot. The two empty braces zero the
        // arrays, which the loop below then fills.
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
    // The case's own inputs come first, and the log is cleared after them, so that calls left over
    // from the set-up aren't blamed on the right press.
    GetParam().before(*this);
    const EngineSnapshot before = Snapshot();
    const std::int32_t rowsBefore = view.table.RowCount();
    view.calls.clear();

    engine.MouseDown(MouseButton::Right);

    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(view.table.RowCount(), rowsBefore);
    // The row the press would have filled must still be empty. Rows of earlier trials may hold
    // data, which is why the current number is used and not row 1.
    EXPECT_EQ(Row(before.measurementNumber), Cells{});
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    OffPaths, UnmeasuredRightPress,
    ::testing::Values(UnmeasuredCase{"ProgramStart",
                                     [](TrialEngineTest&) {
                                     }},
                      UnmeasuredCase{"AfterAnEarlyRelease",
                                     [](TrialEngineTest& t) {
                                         // No tick follows the press, so the stimulus hasn't been
                                         // shown and this release counts as early.
                                         t.engine.MouseDown(MouseButton::Left);
                                         t.clock.Advance(300ms);
                                         t.engine.MouseUp(MouseButton::Left);
                                     }},
                      UnmeasuredCase{"AfterAnEarlyReleaseFollowingAMeasurement",
                                     [](TrialEngineTest& t) {
                                         // The completed trial leaves 200 ms behind as the last
                                         // stimulus time. The later right press must not record
                                         // that old value as a new measurement.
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
                                         // The previous trial has a stimulus time that was never
                                         // recorded. A new left press discards it, so the right
                                         // press may not pair it with the new trial.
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
                                         // A second release after an early one must not bring back
                                         // the stimulus time of the trial completed before it.
                                         t.engine.MouseUp(MouseButton::Left);
                                     }},
                      UnmeasuredCase{"AfterStartNewMeasurementDuringAWait",
                                     [](TrialEngineTest& t) {
                                         t.RunTrial(200ms, 100ms);
                                         t.engine.MouseDown(MouseButton::Left);
                                         // Re-arming sets the number back to 1 and clears the
                                         // table while left is still held. The earlier trial's
                                         // time must not land in the emptied row 1.
                                         t.engine.RearmRun();
                                     }}),
    [](const ::testing::TestParamInfo<UnmeasuredCase>& info) { return info.param.name; });

// Trial 1 is completed first so that its times exist and could leak into row 2. The number must
// stay at 2, since the repeated trial has to fill the same row.
TEST_F(TrialEngineTest, EarlyReleaseCancelsTheTrialWithoutARow) {
    RunTrial(200ms, 100ms);
    engine.MouseDown(MouseButton::Left);
    clock.Advance(300ms);
    // Drops the calls of the finished trial and the new press, leaving just those of the early
    // release for the exact order check.
    view.calls.clear();
    engine.MouseUp(MouseButton::Left);

    EXPECT_EQ(view.caption, EarlyReleaseText);
    EXPECT_EQ(view.calls, (Calls{"caption", "early release", "hide circle", "repaint"}));
    EXPECT_FALSE(engine.FirstButtonDown());
    EXPECT_FALSE(engine.SecondButtonDone());
    EXPECT_EQ(engine.MeasurementNumber(), 2);
    EXPECT_EQ(Row(2), Cells{});
    EXPECT_FALSE(engine.DelayStopwatch().Running());
    EXPECT_EQ(engine.DelayStopwatch().Elapsed(), 0.0);
    EXPECT_FALSE(engine.SecondButtonStopwatch().Running());

    // The repeated trial gets the row, with its own times.
    RunTrial(180ms, 90ms);
    EXPECT_EQ(Row(2), (Cells{"2", "180", "90"}));
}

// Presses right once before the stimulus and once during it; neither may stop a stopwatch, hide
// the circle or record a row.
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
    // The stimulus time is 80 + 40 = 120 ms, unbroken by the right press at 80 ms, and the second
    // time is the 30 ms since the release.
    EXPECT_EQ(Row(1), (Cells{"1", "120", "30"}));
    EXPECT_EQ(engine.MeasurementNumber(), 2);
}

// The stimulus stopwatch stopped at the real release, so a stray one a second later still reads
// 200 ms. It starts the second stopwatch again but leaves the done flag and the caption alone, and
// no early release is reported.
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

// When press is true the button goes to MouseDown, otherwise to MouseUp.
struct IgnoredCase {
    const char* name;
    bool runActive;
    bool press;
    MouseButton button;
};

// The cases share one engine with no reset in between. That works because each must leave it
// untouched; a case that does change something can make the later ones fail as well, so look at
// the first failure.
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
    for (const auto& c : cases) {
        view.runActive = c.runActive;
        c.press ? engine.MouseDown(c.button) : engine.MouseUp(c.button);
        // A tick with no left press pending must not show the circle or call the view.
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

// Each pass sets the limit to the current number, which makes its one trial the last: 1 in the
// first pass, then 2, because the number moves on even when the run finishes.
TEST_F(TrialEngineTest, LastMeasurementFinishesTheRun) {
    for (const bool autoView : {true, false}) {
        view.calls.clear();
        // Without the reset, the Data page chosen in the first pass would still be there when the
        // second expects no page change.
        view.page.reset();
        view.autoView = autoView;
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
        // Reactivates the run by hand for the next pass. RearmRun would also set the number back
        // to 1 and clear the table.
        view.runActive = true;
    }
}

// Finishes a run of one measurement, then re-arms. The run must be active again before new input,
// and clearing the table must spare the headings in row 0.
TEST_F(TrialEngineTest, RearmStartsANewRunFromRowOne) {
    settings.NumberOfMeasurements = 1;
    view.autoView = true;
    RunTrial(200ms, 100ms);
    ASSERT_FALSE(view.runActive);
    view.calls.clear();

    engine.RearmRun();
    EXPECT_EQ(view.calls, (Calls{"timer on", "caption", "clear table", "page"}));
    EXPECT_EQ(view.caption, RearmText);
    EXPECT_EQ(view.page, Page::Experiment);
    EXPECT_EQ(engine.MeasurementNumber(), 1);
    EXPECT_EQ(Row(1), Cells{});
    EXPECT_EQ(Row(0), (Cells{"Number", "Stimulus", "2nd button"}));

    // The flags are kept: a right press waits for the first left press.
    engine.MouseDown(MouseButton::Right);
    EXPECT_EQ(engine.MeasurementNumber(), 1);
    RunTrial(150ms, 90ms);
    EXPECT_EQ(Row(1), (Cells{"1", "150", "90"}));
}

// The left press and its delay survive the re-arm; just the number goes back to 1. The 3 s wait
// exceeds any delay in the range, so the circle must appear without another press.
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

// Two rows exist when the limit drops to 1. The third trial is still recorded, and then the run
// ends because its number has reached or passed the limit; a test for equality would let it run
// on.
TEST_F(TrialEngineTest, LoweredCountEndsTheRunAtTheNextMeasurement) {
    RunTrial(200ms, 100ms);
    RunTrial(210ms, 110ms);
    settings.NumberOfMeasurements = 1;
    RunTrial(220ms, 120ms);
    EXPECT_FALSE(view.runActive);
    // After the end the number stands one past the last row, so passing 4 to BuildDataTableText
    // yields rows 1 to 3.
    EXPECT_EQ(engine.MeasurementNumber(), 4);
    EXPECT_EQ(view.table.BuildDataTableText(engine.MeasurementNumber()),
              "1\t200\t100 \r\n2\t210\t110 \r\n3\t220\t120 \r\n");
}

// The table starts with the heading and one row, while three trials need 4 rows, so recording must
// add rows as it goes.
TEST_F(TrialEngineTest, RaisedCountGrowsTheTable) {
    view.table.SetUp(2);
    settings.NumberOfMeasurements = 3;
    for (int trial = 0; trial < 3; ++trial) {
        RunTrial(200ms, 100ms);
    }
    EXPECT_EQ(view.table.RowCount(), 4);
    EXPECT_EQ(Row(3), (Cells{"3", "200", "100"}));
    EXPECT_FALSE(view.runActive);
    EXPECT_EQ(view.table.BuildDataTableText(engine.MeasurementNumber()),
              "1\t200\t100 \r\n2\t200\t100 \r\n3\t200\t100 \r\n");
}

// The table holds nothing but the heading. Measurement 1 is already past a limit of 0, yet that is
// checked after recording, so one row is written before the run ends.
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
    // Stays empty unless the hook runs, so the has_value check also proves that the press
    // dispatched events, and it must come before the values are read.
    std::optional<Seen> seen;
    // Runs inside the left press, before StartTrial changes its flags. The nested right press
    // therefore still belongs to the previous trial and completes it with its 50 ms.
    view.onDispatch = [&] {
        seen = Seen{engine.FirstButtonDown(), engine.SecondButtonDone(),
                    engine.SecondButtonStopwatch().Running()};
        engine.MouseDown(MouseButton::Right);
    };

    engine.MouseDown(MouseButton::Left);

    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(seen->firstButtonDown);
    EXPECT_FALSE(seen->secondButtonDone);
    EXPECT_TRUE(seen->secondRunning);
    EXPECT_EQ(Row(1), (Cells{"1", "200", "50"}));
    // The rest of StartTrial runs regardless of what the nested press did.
    EXPECT_TRUE(engine.FirstButtonDown());
    EXPECT_FALSE(engine.SecondButtonDone());
    EXPECT_FALSE(engine.SecondButtonStopwatch().Running());
    EXPECT_EQ(engine.SecondButtonStopwatch().Elapsed(), 0.0);
    EXPECT_EQ(engine.MeasurementNumber(), 2);
    // The nested press's caption replaced the one StartTrial set before dispatching.
    EXPECT_EQ(view.caption, "Reaction times are: \r\n200 ms (visual stimulus) \r\n50 ms (second "
                            "button) \r\nPress left mouse button for next measurement.");
}

// The release updates its flags, hides the circle and starts the second stopwatch before events
// are dispatched. A right press arriving in the middle can therefore be measured properly.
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
        // Gives the nested press a second-button time of its own: 5 ms after the release.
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
    // What is left of the release after the dispatch must not undo the completion made by the
    // nested press.
    EXPECT_TRUE(engine.SecondButtonDone());
}

// The early-release count belongs to the row that follows and starts again from zero once that row
// is recorded, hence 0, 2, 0 for trials with two early releases before the second.
TEST_F(TrialEngineTest, EachRecordedRowCarriesItsDelayAndTheEarlyReleasesBeforeIt) {
    std::vector<std::int32_t> delays;
    const auto earlyRelease = [this] {
        engine.MouseDown(MouseButton::Left);
        engine.MouseUp(MouseButton::Left);
    };
    const auto trial = [&](std::int32_t tickCount) {
        clock.tickCountMs = static_cast<std::uint64_t>(tickCount);
        PressLeftUntilStimulus();
        // Read after the left press, which draws the delay. Each trial sets its own tick count, so
        // a row holding an earlier trial's delay can be told apart.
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
    // If the first two draws were equal, the delay check above could pass with the wrong trial's
    // value.
    EXPECT_NE(delays[0], delays[1]);
}

// The count is first confirmed as 1, so the 0 in the recorded row can come only from the re-arm;
// without it the row would carry 1.
TEST_F(TrialEngineTest, ANewRunForgetsTheEarlyReleasesOfTheOldOne) {
    engine.MouseDown(MouseButton::Left);
    engine.MouseUp(MouseButton::Left);
    ASSERT_EQ(engine.EarlyReleases(), 1);
    engine.RearmRun();
    RunTrial(200ms, 100ms);
    ASSERT_EQ(view.recorded.size(), 1U);
    EXPECT_EQ(view.recorded.front().EarlyReleases, 0);
    EXPECT_EQ(engine.EarlyReleases(), 0);
}

} // namespace
} // namespace kelvora
