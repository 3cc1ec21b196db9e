/*
 * Checks how the lateness of a disc's appearance is split into the choice of frame, the lateness
 * of that frame's stamp and the time from stamp to sight. One fixed trial feeds the tests, which
 * vary the reported frame, the press or the refresh rate around it. The parts are also held
 * against the lateness CompareTrial finds for the same trial, so the two calculations must stay in
 * step.
 */
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "OnsetSplit.h"

namespace kelvora::bench {
namespace {

using namespace std::chrono_literals;
using e2e::Bracket;

// Press at 1000 ms with a 1000 ms delay: due at 2000 ms. At 60 Hz Xvfb's frames are due every
// 16 666 µs, so frame 120 is due at 1999.920 ms and frame 121, the first at or after the due
// moment, at 2016.586 ms. The disc is seen at 2017.0 ms.
ObservedTrial TrialSeenAt2017() {
    // The two looks at the disc are requested at 2016.7 and 2017.3 ms; halfway between them lies
    // the 2017.0 ms of the sighting.
    return {Bracket{1'000'000us, 1'000'200us},
            {Bracket{2'016'700us, 2'016'800us}, Bracket{2'017'300us, 2'017'400us}},
            Bracket{2'317'000us, 2'317'200us},
            Bracket{2'517'000us, 2'517'200us}};
}

// The interval is cut to whole microseconds before it is multiplied: 121 × 16 666 = 2 016 586 µs,
// and at 120 Hz 241 × 8 333 = 2 008 253 µs.
TEST(OnsetSplit, SimulatedFramesAreDueAtWholeMicrosecondIntervals) {
    EXPECT_EQ(SimulatedFrameStart(121, 60), 2'016'586us);
    EXPECT_EQ(SimulatedFrameStart(241, 120), 2'008'253us);
    EXPECT_EQ(SimulatedFrameStart(0, 60), 0us);
}

TEST(OnsetSplit, PartsAddUpToTheLatenessTheObserverSaw) {
    struct Case {
        const char* name;
        ReportedFrame frame;
        double choice, stampLateness, sight;
        // Signed, because a frame due before the press's delay ends counts as -1.
        std::int64_t framesPastFirst;
    };
    for (const Case& c :
         {Case{"first frame, stamped late", {121, 2'016'900us}, 16.586, 0.314, 0.1, 0},
          Case{"first frame, stamped early", {121, 2'016'000us}, 16.586, -0.586, 1.0, 0},
          Case{"a frame more", {122, 2'016'900us}, 33.252, -16.352, 0.1, 1},
          Case{"a frame due before", {120, 2'016'900us}, -0.080, 16.980, 0.1, -1}}) {
        SCOPED_TRACE(c.name);
        const ObservedTrial trial = TrialSeenAt2017();
        const OnsetParts parts = SplitOnset(trial, c.frame, 1000ms, 60);
        EXPECT_NEAR(parts.frameChoice.valueMs, c.choice, 1e-9);
        EXPECT_NEAR(parts.frameStampLateness.valueMs, c.stampLateness, 1e-9);
        EXPECT_NEAR(parts.sightAfterStamp.valueMs, c.sight, 1e-9);
        EXPECT_EQ(parts.framesPastFirst, c.framesPastFirst);
        EXPECT_NEAR(parts.stampedLateness.valueMs, c.choice + c.stampLateness, 1e-9);
        // The recorded times can stay empty, since the onset's lateness rests on the observed
        // press and disc alone.
        const double seen = CompareTrial(trial, {}, 1000ms).onsetLateness.valueMs;
        EXPECT_NEAR(parts.stampedLateness.valueMs + parts.sightAfterStamp.valueMs, seen, 1e-9);
        // The choice rests on the press, bracketed within 200 µs; the sight rests on the looks,
        // bounded by 2016.7 and 2017.4 ms.
        EXPECT_EQ(parts.frameChoice.widestBracket, 200us);
        EXPECT_EQ(parts.sightAfterStamp.widestBracket, 700us);
    }
}

TEST(OnsetSplit, FirstFrameAtOrAfterTheDueMomentFollowsTheRate) {
    ObservedTrial trial = TrialSeenAt2017();
    // At 120 Hz frame 240 is due at 1999.920 ms, just too early, so frame 241 is the first.
    EXPECT_EQ(SplitOnset(trial, {241, 2'008'500us}, 1000ms, 120).framesPastFirst, 0);
    // Due exactly at a frame's start: that frame is the first.
    trial.leftPress.before = 2'016'586us - 1000ms;
    EXPECT_EQ(SplitOnset(trial, {121, 2'016'900us}, 1000ms, 60).framesPastFirst, 0);
}

TEST(OnsetSplit, TheDiscShowsInTheLastFrameReportedBeforeItWasSeen) {
    const e2e::Sighting sighting = TrialSeenAt2017().discAppeared;
    const auto shown = FrameThatShowedTheDisc(
        {{100, 1'666'600us}, {121, 2'016'900us}, {123, 2'050'000us}}, sighting);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->msc, 121U);
    // A frame stamped at 2050 ms came after the sighting and cannot have shown the disc, so there
    // is no answer rather than the nearest frame.
    EXPECT_FALSE(FrameThatShowedTheDisc({{123, 2'050'000us}}, sighting).has_value());
    EXPECT_FALSE(FrameThatShowedTheDisc({}, sighting).has_value());
}

} // namespace
} // namespace kelvora::bench
