#include "experiment/TrialEngine.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fakes.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;
using Cells = std::array<std::string, 3>;
using Calls = std::vector<std::string>;

const std::string EarlyReleaseText = "Visual stimulus has not shown up yet \r\nwhen you have "
                                     "released mouse button. \r\nPress left mouse button to "
                                     "repeat.";

// A run of three measurements with a fixed delay of 1500 ms, timed through a presenter.
class PreciseTrialEngineTest : public ::testing::Test {
protected:
    PreciseTrialEngineTest() {
        settings.NumberOfMeasurements = 3;
        settings.DelayForStimulusShowupStart = 1500;
        settings.DelayForStimulusShowupEnd = 1500;
        view.table.SetUp(settings.NumberOfMeasurements + 1);
        engine.SetMeasurementNumber(1);
        engine.SetPresenter(&presenter);
    }

    // Presses left and returns the due moment the presenter was given.
    nanoseconds PressLeft() {
        const nanoseconds pressed = clock.Now();
        engine.MouseDown(MouseButton::Left);
        EXPECT_EQ(presenter.due, pressed + 1500ms);
        return presenter.due.value_or(nanoseconds{});
    }

    // The presenter reports the onset a little after the frame.
    void ReportOnset(nanoseconds onset) {
        clock.now = onset + 700us;
        engine.StimulusPresented(onset);
    }

    Cells Row(std::int32_t row) const {
        return {view.table.Cell(0, row), view.table.Cell(1, row), view.table.Cell(2, row)};
    }

    testing::FakeClock clock;
    SettingsValues settings;
    testing::FakeView view{clock};
    testing::FakePresenter presenter;
    TrialEngine engine{view, clock, settings};
};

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

TEST_P(PreciseTrialTimes, TimesRunFromTheFramesOnsetBetweenTheEventStamps) {
    const StampRow& row = GetParam();
    const nanoseconds due = PressLeft();
    // No tick shows the circle: the presenter does.
    clock.now = due + 40ms;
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
                   row.ReleaseAfterOnset ? std::optional(release) : std::nullopt);
    const nanoseconds releaseSeen = row.ReleaseAfterOnset ? release : clock.now;
    EXPECT_FALSE(view.circleVisible);

    const nanoseconds press = releaseSeen + row.PressAfterRelease.value_or(120'500us);
    clock.now = press + row.HandlerLateness;
    engine.MouseDown(MouseButton::Right,
                     row.PressAfterRelease ? std::optional(press) : std::nullopt);
    EXPECT_EQ(Row(1), row.Expected);
    EXPECT_EQ(presenter.calls, (Calls{"present"}));
}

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
                             return info.param.Name;
                         });

TEST_F(PreciseTrialEngineTest, ReleaseStampedBeforeTheFrameIsAnEarlyRelease) {
    const nanoseconds due = PressLeft();
    const nanoseconds onset = due + 5ms;
    ReportOnset(onset);
    clock.now = onset + 2ms;
    engine.MouseUp(MouseButton::Left, onset - 1ms);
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
    presenter.onReport = [&] {
        engine.StimulusPresented(onset);
    };
    clock.now = onset + 180ms;
    engine.MouseUp(MouseButton::Left, onset + 179ms);
    EXPECT_EQ(presenter.calls, (Calls{"present", "report"}));
    EXPECT_EQ(engine.StimulusTimeMs(), 179.0);
    EXPECT_NE(view.caption, EarlyReleaseText);
}

TEST_F(PreciseTrialEngineTest, ReleaseWithNoFrameShownCancelsThePresentation) {
    const nanoseconds due = PressLeft();
    clock.now = due - 300ms;
    engine.MouseUp(MouseButton::Left, due - 301ms);
    EXPECT_EQ(presenter.calls, (Calls{"present", "report", "cancel"}));
    EXPECT_EQ(view.caption, EarlyReleaseText);
    // A report that crosses the cancel shows nothing.
    engine.StimulusPresented(due);
    EXPECT_FALSE(engine.StimulusShown());
    EXPECT_FALSE(view.circleVisible);
}

TEST_F(PreciseTrialEngineTest, RightPressWhileWaitingLeavesThePresentationAlone) {
    const nanoseconds due = PressLeft();
    clock.now = due - 1s;
    engine.MouseDown(MouseButton::Right, due - 1s);
    EXPECT_EQ(presenter.calls, (Calls{"present"}));
    EXPECT_EQ(Row(1), (Cells{"", "", ""}));
    engine.StimulusPresented(due);
    EXPECT_TRUE(view.circleVisible);
}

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
        std::optional<nanoseconds> stamp;
        nanoseconds expectedPress;
    } rows[] = {{"server stamp", handled - 3ms, handled - 3ms},
                {"handler time", std::nullopt, handled}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clock.now = handled;
        view.onDispatch = [this] {
            clock.Advance(12ms);
        };
        engine.MouseDown(MouseButton::Left, row.stamp);
        EXPECT_EQ(presenter.due, row.expectedPress + 1500ms);
    }
}

TEST_F(PreciseTrialEngineTest, TheSwitchTakesEffectAtTheNextTrial) {
    // Switched off during a precise trial: the trial stays with its presenter.
    const nanoseconds due = PressLeft();
    engine.SetPresenter(nullptr);
    clock.now = due + 100ms;
    engine.Tick();
    EXPECT_FALSE(engine.StimulusShown());
    ReportOnset(due + 1ms);
    clock.now = due + 201ms;
    engine.MouseUp(MouseButton::Left, due + 201ms);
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
    engine.SetPresenter(&presenter);
    clock.Advance(1600ms);
    engine.Tick();
    EXPECT_TRUE(engine.StimulusShown());
    EXPECT_TRUE(presenter.calls.empty());
}

TEST_F(PreciseTrialEngineTest, OnsetReportedTwiceCountsOnce) {
    const nanoseconds due = PressLeft();
    ReportOnset(due + 1ms);
    view.calls.clear();
    engine.StimulusPresented(due + 30ms);
    EXPECT_TRUE(view.calls.empty());
    clock.now = due + 101ms;
    engine.MouseUp(MouseButton::Left, due + 101ms);
    EXPECT_EQ(engine.StimulusTimeMs(), 100.0);
}

TEST_F(PreciseTrialEngineTest, RunEndedInsideTheLeftPressesDispatchSchedulesNoOnset) {
    const nanoseconds due = PressLeft();
    // The previous trial's onset arrives, its release and the last measurement end the run, all
    // while the next left press dispatches its pending events.
    view.onDispatch = [&] {
        engine.StimulusPresented(due);
        engine.MouseUp(MouseButton::Left, due + 200ms);
        settings.NumberOfMeasurements = 0;
        engine.MouseDown(MouseButton::Right, due + 300ms);
        presenter.calls.clear();
    };
    engine.MouseDown(MouseButton::Left);
    EXPECT_FALSE(view.runActive);
    EXPECT_FALSE(view.circleVisible);
    EXPECT_TRUE(presenter.calls.empty());
    engine.StimulusPresented(due + 1s);
    EXPECT_FALSE(view.circleVisible);
}

} // namespace
} // namespace kelvora
