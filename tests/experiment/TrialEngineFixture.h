/*
 * Provides the common ground for tests of the trial engine without a presenter, where the stimulus
 * appears on a tick. The fixture joins a fake clock, settings and a recording view to one engine,
 * and its helpers move the clock and send mouse events until a trial reaches the wanted stage.
 * Phase and WalkStep describe step-by-step walks: an action, then the state expected after it.
 */
#pragma once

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
#include "experiment/TrialEngine.h"

namespace kelvora::testing {

using namespace std::chrono_literals;
using Cells = std::array<std::string, 3>;
using Calls = std::vector<std::string>;

inline const std::string RearmText =
    "Press left mouse button. \r\nKeep left mouse button pressed "
    "\r\nuntil circle shows up. \r\nThen release left mouse button and "
    "press right \r\nmouse button as quickly as you can.";

// A window just created: run active, table set up for three measurements, count 1. Public, so
// that tables of cases can drive it.
class TrialEngineTest : public ::testing::Test {
public:
    TrialEngineTest() {
        settings.NumberOfMeasurements = 3;
        settings.DelayForStimulusShowupStart = 1000;
        settings.DelayForStimulusShowupEnd = 2000;
        view.table.SetUp(settings.NumberOfMeasurements + 1);
        engine.SetMeasurementNumber(1);
    }

    void TickUntilStimulus() {
        // Ticks every 20 ms for at most 200 * 20 = 4000 ms, twice the longest delay, so an engine
        // that never shows the circle fails the assertion instead of looping forever.
        for (int tick = 0; tick < 200 && !engine.StimulusShown(); ++tick) {
            clock.Advance(20ms);
            engine.Tick();
        }
        ASSERT_TRUE(engine.StimulusShown());
    }

    void PressLeftUntilStimulus() {
        engine.MouseDown(MouseButton::Left);
        TickUntilStimulus();
    }

    // Passes no stamps, so both times come from the clock: the stimulus time starts at the tick
    // that showed the circle, the second one at the release.
    void RunTrial(std::chrono::nanoseconds stimulus, std::chrono::nanoseconds pause) {
        PressLeftUntilStimulus();
        clock.Advance(stimulus);
        engine.MouseUp(MouseButton::Left);
        clock.Advance(pause);
        engine.MouseDown(MouseButton::Right);
    }

    Cells Row(std::int32_t row) const {
        return {view.table.Cell(0, row), view.table.Cell(1, row), view.table.Cell(2, row)};
    }

    testing::FakeClock clock;
    SettingsValues settings;
    testing::FakeView view{clock};
    // Declared last because it is built from the three members above, which must exist before it
    // and outlive it.
    TrialEngine engine{view, clock, settings};
};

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

struct WalkStep {
    const char* name;
    std::function<void()> act;
    Phase expected;
};

} // namespace kelvora::testing
