/*
 * Checks the normal course of a trial and the exactness of its intervals. A left press draws a
 * delay and starts waiting, a tick past that delay shows the stimulus, the left release ends the
 * stimulus time and starts the second-button time, and a right press records both. The tests step
 * a fake clock between these events and compare flags, stopwatches and captions after them. Ticks
 * matter as much as clock time: the stimulus appears when Tick() finds the delay exceeded, not
 * when the clock passes it.
 */
#include "experiment/TrialEngine.h"

#include <gtest/gtest.h>

#include "TrialEngineFixture.h"
#include "experiment/DelayDraw.h"

namespace kelvora::testing {
namespace {

// Builds its own engine instead of using the fixture, whose tests begin at measurement 1; a newly
// built engine stands at 0.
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
    // Building the engine must not touch the view.
    EXPECT_TRUE(view.calls.empty());
}

// The steps form one continuous trial: each starts from the state the previous one left, so they
// cannot be reordered or run alone.
TEST_F(TrialEngineTest, NormalTrialWalksThroughThePhases) {
    const std::vector<WalkStep> walk{
        {"ready", [] {}, {false, false, false, false, false, false, false, 1}},
        {"left press",
         [&] { engine.MouseDown(MouseButton::Left); },
         {true, false, false, false, true, false, false, 1}},
        {"tick before the delay",
         [&] {
             // 500 ms is below the shortest delay of 1000 ms, so this tick must change nothing.
             clock.Advance(500ms);
             engine.Tick();
         },
         {true, false, false, false, true, false, false, 1}},
        {"tick after the delay",
         [&] {
             // Brings the wait to 2500 ms, beyond the longest delay of 1999 ms, whatever delay was
             // drawn.
             clock.Advance(2s);
             engine.Tick();
         },
         {true, true, false, true, true, true, false, 1}},
        {"tick while shown",
         [&] {
             // Part of the stimulus time: these 20 ms and the 200 ms before the release give the
             // 220 in the row.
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
    // The last step's left press has already replaced the caption with the reaction times.
    EXPECT_EQ(view.caption, WaitingText);
}

TEST_F(TrialEngineTest, DelayIsDrawnFromTheTickCountAtEveryLeftPress) {
    clock.tickCountMs = 987654;
    engine.MouseDown(MouseButton::Left);
    const std::int32_t first = engine.CurrentDelayMs();
    EXPECT_EQ(first, DelayDraw().DrawMs(987654, 1000, 2000));
    EXPECT_GE(first, 1000);
    // The end of the range is exclusive: 2000 itself is not drawn.
    EXPECT_LE(first, 1999);
    EXPECT_EQ(engine.CurrentDelaySeconds(), DelaySeconds(first));

    clock.tickCountMs = 55;
    // A second left press without a release in between draws again, so the test needs no complete
    // trials.
    engine.MouseDown(MouseButton::Left);
    EXPECT_EQ(engine.CurrentDelayMs(), DelayDraw().DrawMs(55, 1000, 2000));
    // The same tick count gives the first delay again although another draw came between, so a
    // draw does not depend on earlier ones.
    clock.tickCountMs = 987654;
    engine.MouseDown(MouseButton::Left);
    EXPECT_EQ(engine.CurrentDelayMs(), first);
}

TEST_F(TrialEngineTest, StimulusNeedsMoreThanTheDelayAcrossTicks) {
    // Equal start and end leave a single possible delay, 1500 ms, whatever the tick count.
    settings.DelayForStimulusShowupStart = 1500;
    settings.DelayForStimulusShowupEnd = 1500;
    engine.MouseDown(MouseButton::Left);
    ASSERT_EQ(engine.CurrentDelaySeconds(), 1.5);
    clock.Advance(700ms);
    engine.Tick();
    // 700 + 800 ms is exactly the delay, and reaching it is not enough: the stimulus stays hidden
    // until one more nanosecond has passed. Two ticks also show that the wait adds up across them.
    clock.Advance(800ms);
    engine.Tick();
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

TEST_F(TrialEngineTest, WindowWorkIsCountedOnlyWhereItFallsInsideAnInterval) {
    // Each view call now moves the clock by 1 ms, which makes visible on which side of a
    // stopwatch's start or stop it happens.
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
    // 100 ms of waiting plus 1 ms each for hiding the circle and repainting.
    EXPECT_EQ(engine.SecondButtonTimeMs(), 102.0);
}

TEST_F(TrialEngineTest, ReactionTimesCaptionUsesTheRegionalSeparator) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {".", "Reaction times are: \r\n253.123 ms (visual stimulus) \r\n120.5 ms (second button) "
              "\r\nPress left mouse button for next measurement."},
        {",", "Reaction times are: \r\n253,123 ms (visual stimulus) \r\n120,5 ms (second button) "
              "\r\nPress left mouse button for next measurement."},
    };
    // Both passes run on one engine, so they fill rows 1 and 2.
    for (const auto& [separator, expected] : cases) {
        view.separator = separator;
        RunTrial(253'123us, 120'500us);
        EXPECT_EQ(view.caption, expected) << separator;
    }
    // Read after the separator changed to a comma, yet still with a point: a cell keeps the text
    // it was given when its measurement was recorded.
    EXPECT_EQ(Row(1), (Cells{"1", "253.123", "120.5"}));
    EXPECT_EQ(Row(2), (Cells{"2", "253,123", "120,5"}));
}

} // namespace
} // namespace kelvora::testing
