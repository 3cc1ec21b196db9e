#include "experiment/TrialEngine.h"

#include <chrono>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Fakes.h"
#include "PresentedRunFixture.h"
#include "ShownTexts.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

ResponseStamp ThreadStamp(nanoseconds moment) {
    return {moment, ResponseStampSource::InputThread};
}

// Every event of the presented run stamped by the test.
class TrialEventsTest : public testing::PresentedRunTest {
protected:
    nanoseconds At(nanoseconds sinceStart) const { return start + sinceStart; }
    void Down(MouseButton button, nanoseconds at, InputDevice device = InputDevice::Mouse) {
        clock.now = at + 200us;
        engine.MouseDown(button, ThreadStamp(at), device);
    }
    void Up(nanoseconds at, InputDevice device = InputDevice::Mouse) {
        clock.now = at + 200us;
        engine.MouseUp(MouseButton::Left, ThreadStamp(at), device);
    }
    void Onset(nanoseconds at) {
        clock.now = at + 700us;
        PresentationReport report;
        report.Onset = at;
        report.Source = OnsetSource::PresentedFrame;
        engine.StimulusPresented(report);
    }

    const nanoseconds start = clock.now;
};

TEST_F(TrialEventsTest, AnEarlyReleaseIsATrialOfItsOwnWithItsPressAndRelease) {
    Down(MouseButton::Left, At(0ms));
    Up(At(300ms), InputDevice::VirtualButton);
    ASSERT_EQ(view.discarded.size(), 1U);
    const RecordedMeasurement& early = view.discarded.front();
    EXPECT_EQ(early.Status, TrialStatus::EarlyRelease);
    EXPECT_EQ(early.Number, 1);
    EXPECT_EQ(early.DelayMs, 1500);
    EXPECT_EQ(early.DelayRangeStartMs, 1500);
    EXPECT_EQ(early.DelayRangeEndMs, 1500);
    EXPECT_EQ(early.Moments.Press, At(0ms));
    EXPECT_EQ(early.Moments.Onset, std::nullopt);
    EXPECT_EQ(early.Moments.Release, At(300ms));
    EXPECT_EQ(early.Moments.ReleaseDevice, InputDevice::VirtualButton);
    EXPECT_EQ(early.Timing.Release, ResponseStampSource::InputThread);
    EXPECT_TRUE(view.recorded.empty());
    // The measured trial after it still counts it, and the table has only the measurement.
    Down(MouseButton::Left, At(1s));
    Onset(At(2500ms));
    Up(At(2800ms));
    Down(MouseButton::Right, At(3s), InputDevice::VirtualButton);
    ASSERT_EQ(view.recorded.size(), 1U);
    const RecordedMeasurement& measured = view.recorded.front();
    EXPECT_EQ(measured.Status, TrialStatus::Measured);
    EXPECT_EQ(measured.EarlyReleases, 1);
    EXPECT_EQ(measured.Moments.Press, At(1s));
    EXPECT_EQ(measured.Moments.Onset, At(2500ms));
    EXPECT_EQ(measured.Moments.Release, At(2800ms));
    EXPECT_EQ(measured.Moments.SecondPress, At(3s));
    EXPECT_EQ(measured.Moments.ReleaseDevice, InputDevice::Mouse);
    EXPECT_EQ(measured.Moments.SecondPressDevice, InputDevice::VirtualButton);
    EXPECT_EQ(view.discarded.size(), 1U);
}

struct AbandonCase {
    const char* name;
    bool released;
};

class AbandonedTrial : public TrialEventsTest, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(AbandonedTrial, ALeftPressBeforeTheRightOneAbandonsTheTrialUnderWay) {
    Down(MouseButton::Left, At(0ms));
    Onset(At(1500ms));
    if (GetParam().released) {
        Up(At(1700ms));
    }
    Down(MouseButton::Left, At(2s));
    ASSERT_EQ(view.discarded.size(), 1U);
    const RecordedMeasurement& abandoned = view.discarded.front();
    EXPECT_EQ(abandoned.Status, TrialStatus::Abandoned);
    EXPECT_EQ(abandoned.Number, 1);
    EXPECT_EQ(abandoned.Moments.Press, At(0ms));
    EXPECT_EQ(abandoned.Moments.Onset, At(1500ms));
    EXPECT_EQ(abandoned.Moments.Release,
              GetParam().released ? std::optional(At(1700ms)) : std::nullopt);
    EXPECT_EQ(abandoned.Moments.SecondPress, std::nullopt);
    EXPECT_EQ(abandoned.Timing.Presentation.Source, OnsetSource::PresentedFrame);
    EXPECT_TRUE(view.recorded.empty());
    EXPECT_EQ(view.started, (std::vector<std::int32_t>{1, 1}));
}

INSTANTIATE_TEST_SUITE_P(TrialEvents, AbandonedTrial,
                         ::testing::Values(AbandonCase{"AfterTheRelease", true},
                                           AbandonCase{"WhileHeld", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrialEventsTest, NothingIsAbandonedAfterAMeasurementOrAnEarlyRelease) {
    Down(MouseButton::Left, At(0ms));
    Onset(At(1500ms));
    Up(At(1700ms));
    Down(MouseButton::Right, At(1900ms));
    Down(MouseButton::Left, At(2s));
    Up(At(2100ms));
    Down(MouseButton::Left, At(3s));
    ASSERT_EQ(view.discarded.size(), 1U);
    EXPECT_EQ(view.discarded.front().Status, TrialStatus::EarlyRelease);
    EXPECT_EQ(view.recorded.size(), 1U);
    EXPECT_EQ(view.started, (std::vector<std::int32_t>{1, 2, 2}));
}

// A quick click comes in one burst: the release is handled inside its own press's dispatch, and
// the pair is still an early release with both its moments, leaving no trial under way.
TEST_F(TrialEventsTest, AReleaseInsideItsOwnPressesDispatchIsAnEarlyRelease) {
    view.onDispatch = [this] {
        Up(At(80ms));
    };
    Down(MouseButton::Left, At(0ms));
    ASSERT_EQ(view.discarded.size(), 1U);
    const RecordedMeasurement& early = view.discarded.front();
    EXPECT_EQ(early.Status, TrialStatus::EarlyRelease);
    EXPECT_EQ(early.Moments.Press, At(0ms));
    EXPECT_EQ(early.Moments.Release, At(80ms));
    EXPECT_EQ(view.caption, testing::EarlyReleaseText);
    EXPECT_FALSE(engine.FirstButtonDown());
    EXPECT_EQ(engine.EarlyReleases(), 1);
    // Its onset was called off.
    Onset(At(1500ms));
    EXPECT_FALSE(engine.StimulusShown());
    EXPECT_FALSE(view.circleVisible);
}

// Two quick clicks in one burst: the first is an early release before the second press starts
// its own trial, which goes on.
TEST_F(TrialEventsTest, AClickAndAPressInsideAPressesDispatchAreTwoTrials) {
    view.onDispatch = [this] {
        Up(At(80ms));
        Down(MouseButton::Left, At(160ms));
    };
    Down(MouseButton::Left, At(0ms));
    ASSERT_EQ(view.discarded.size(), 1U);
    EXPECT_EQ(view.discarded.front().Status, TrialStatus::EarlyRelease);
    EXPECT_EQ(view.discarded.front().Moments.Press, At(0ms));
    EXPECT_EQ(view.discarded.front().Moments.Release, At(80ms));
    EXPECT_TRUE(engine.FirstButtonDown());
    EXPECT_EQ(presenter.due, At(160ms + 1500ms));
    Onset(At(1700ms));
    Up(At(1900ms));
    Down(MouseButton::Right, At(2s));
    ASSERT_EQ(view.recorded.size(), 1U);
    EXPECT_EQ(view.recorded.front().Moments.Press, At(160ms));
    EXPECT_EQ(view.recorded.front().EarlyReleases, 1);
    EXPECT_EQ(view.recorded.front().StimulusTimeMs, 200.0);
}

// Two quick clicks in one burst, the second release inside the first one's release tail: two
// early releases, each with its own moments, and no trial left under way.
TEST_F(TrialEventsTest, TwoClicksInsideAPressesDispatchAreTwoEarlyReleases) {
    view.onDispatch = [this] {
        Up(At(80ms));
        view.onDispatch = [this] {
            Up(At(240ms));
        };
        Down(MouseButton::Left, At(160ms));
    };
    Down(MouseButton::Left, At(0ms));
    ASSERT_EQ(view.discarded.size(), 2U);
    EXPECT_EQ(view.discarded[0].Status, TrialStatus::EarlyRelease);
    EXPECT_EQ(view.discarded[0].Moments.Press, At(0ms));
    EXPECT_EQ(view.discarded[0].Moments.Release, At(80ms));
    EXPECT_EQ(view.discarded[1].Status, TrialStatus::EarlyRelease);
    EXPECT_EQ(view.discarded[1].Moments.Press, At(160ms));
    EXPECT_EQ(view.discarded[1].Moments.Release, At(240ms));
    EXPECT_FALSE(engine.FirstButtonDown());
    EXPECT_EQ(engine.EarlyReleases(), 2);
}

// A release that came before the press, queued and handled inside its dispatch, still ends the
// previous trial's stimulus, whose right press then records it.
TEST_F(TrialEventsTest, AReleaseFromBeforeThePressInItsDispatchEndsThePreviousStimulus) {
    Down(MouseButton::Left, At(0ms));
    Onset(At(1500ms));
    view.onDispatch = [this] {
        Up(At(1700ms));
        Down(MouseButton::Right, At(1900ms));
    };
    Down(MouseButton::Left, At(2s));
    EXPECT_TRUE(view.discarded.empty());
    ASSERT_EQ(view.recorded.size(), 1U);
    EXPECT_EQ(view.recorded.front().StimulusTimeMs, 200.0);
    EXPECT_EQ(view.recorded.front().SecondButtonTimeMs, 200.0);
    EXPECT_TRUE(engine.FirstButtonDown());
}

// A right press queued before the next left press completes its trial inside that press's
// dispatch: a measurement with the delay it was drawn with, not the one drawn for the press.
TEST_F(TrialEventsTest, ARightPressInTheNextPressesDispatchCompletesItsOwnTrial) {
    Down(MouseButton::Left, At(0ms));
    Onset(At(1500ms));
    Up(At(1700ms));
    settings.DelayForStimulusShowupStart = 4000;
    settings.DelayForStimulusShowupEnd = 4000;
    view.onDispatch = [this] {
        Down(MouseButton::Right, At(1900ms));
    };
    Down(MouseButton::Left, At(2s));
    EXPECT_TRUE(view.discarded.empty());
    ASSERT_EQ(view.recorded.size(), 1U);
    EXPECT_EQ(view.recorded.front().DelayMs, 1500);
    EXPECT_EQ(view.recorded.front().DelayRangeEndMs, 1500);
    EXPECT_EQ(view.recorded.front().Moments.SecondPress, At(1900ms));
    EXPECT_EQ(engine.CurrentDelayMs(), 4000);
}

// Without a presenter each moment is the clock's as the handler runs.
TEST_F(TrialEventsTest, ClassicTimingRecordsTheHandlersMoments) {
    engine.SetPresenter(nullptr);
    Down(MouseButton::Left, At(0ms));
    while (!engine.StimulusShown()) {
        clock.Advance(20ms);
        engine.Tick();
    }
    const nanoseconds onset = clock.Now();
    clock.Advance(250ms);
    engine.MouseUp(MouseButton::Left, ThreadStamp(At(0ms)));
    const nanoseconds release = clock.Now();
    clock.Advance(150ms);
    engine.MouseDown(MouseButton::Right);
    ASSERT_EQ(view.recorded.size(), 1U);
    const TrialMoments& moments = view.recorded.front().Moments;
    EXPECT_EQ(moments.Press, At(0ms));
    EXPECT_EQ(moments.Onset, onset);
    EXPECT_EQ(moments.Release, release);
    EXPECT_EQ(moments.SecondPress, release + 150ms);
}

} // namespace
} // namespace kelvora
