/*
 * Checks how the display's frame times are learned and used to choose the frame for a stimulus.
 * FrameGrid takes reports of a time and a frame counter, and yields a period and an anchor frame;
 * TargetFrame counts on from these to the first frame that is not too early. PresentationDeadline
 * derives a waiting time from the period. The last fixture feeds in uneven reports and then uses
 * the learned grid to choose a frame.
 */
#include "timing/FrameGrid.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClockFacts.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

struct TargetRow {
    std::string Name;
    nanoseconds Due;
    std::uint64_t Expected;
};

// Frame 6 began at 100 ms; the expected frame numbers below count on from it.
constexpr FrameSample Anchor{100ms, 6};
constexpr nanoseconds Period = test::SixtyHertzFrame;

class TargetFrameChoice : public testing::TestWithParam<TargetRow> {};

// The anchor frame has already begun, so the answer is at least frame 7, even for an earlier due
// moment. After that the wait is rounded up to whole periods: 600 periods and 3 ms take 601
// frames, which gives 607.
TEST_P(TargetFrameChoice, FirstFrameAtOrAfterTheDueMoment) {
    const TargetRow& row = GetParam();
    EXPECT_EQ(TargetFrame(Anchor, Period, row.Due), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TargetFrameChoice,
    testing::Values(TargetRow{"DueBeforeTheAnchorTakesTheNextFrame", 90ms, 7},
                    TargetRow{"DueAtTheAnchorTakesTheNextFrame", 100ms, 7},
                    TargetRow{"DueJustAfterTheAnchor", 100ms + 1ns, 7},
                    TargetRow{"DueExactlyAtAFrame", 100ms + Period, 7},
                    TargetRow{"DueJustAfterAFrame", 100ms + Period + 1ns, 8},
                    TargetRow{"DueAMillisecondBeforeTheTenthFrame", 100ms + 10 * Period - 1ms, 16},
                    TargetRow{"DueLongAhead", 100ms + 600 * Period + 3ms, 607}),
    [](const testing::TestParamInfo<TargetRow>& info) { return info.param.Name; });

TEST(TargetFrameChoice, FollowsAFasterDisplay) {
    const nanoseconds period120 = 8'333'333ns;
    // 20 ms is 2.4 periods of this display, so the third frame after the anchor is taken: 6 + 3 =
    // 9.
    EXPECT_EQ(TargetFrame(Anchor, period120, 100ms + 20ms), 9u);
    EXPECT_EQ(TargetFrame(Anchor, period120, 100ms + 2 * period120), 8u);
}

// Long enough for a loaded server at any rate, short enough that a trial goes on.
TEST(PresentationDeadline, AFewFramesAndNeverLessThanATenthOfASecond) {
    // The deadline is four periods, but at least 100 ms: 4 x 41'666'667 ns gives 166'666'668 ns,
    // while four frames at 60 Hz make only 66.7 ms and are raised. At 25 ms the two rules meet.
    const struct {
        nanoseconds Period;
        nanoseconds Deadline;
    } rows[] = {{8'333'333ns, 100ms},
                {Period, 100ms},
                {25ms, 100ms},
                {41'666'667ns, 166'666'668ns},
                {100ms, 400ms}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Period.count());
        EXPECT_EQ(PresentationDeadline(row.Period), row.Deadline);
    }
}

struct GridRow {
    std::string Name;
    std::vector<FrameSample> Frames;
    // The expected period. Frames 6 and 9 lie 50 ms apart, which gives 50 / 3 ms.
    nanoseconds Period;
};

class FrameGridLearning : public testing::TestWithParam<GridRow> {};

TEST_P(FrameGridLearning, PeriodOverTheLongestConsistentSpan) {
    const GridRow& row = GetParam();
    FrameGrid grid;
    for (const FrameSample& frame : row.Frames) {
        grid.Add(frame);
    }
    // Within a nanosecond: the fit rounds where the period's own division truncates.
    EXPECT_NEAR(grid.Period().count(), row.Period.count(), 1);
    // Must hold before the anchor is read below, since the optional is empty until a frame is
    // added.
    ASSERT_TRUE(grid.Anchor().has_value());
    EXPECT_EQ(grid.Anchor()->Msc, row.Frames.back().Msc);
}

// Two rows drop what was learned before. A counter that falls from 606 to 3 leaves 20 ms over 2
// frames, so 10 ms; 8994 frames within 1 ms would mean about 111 ns a frame, so learning starts
// again at frame 9000.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameGridLearning,
    testing::Values(GridRow{"OneFrameGivesTheNominalPeriod", {{100ms, 6}}, NominalFramePeriod},
                    GridRow{"SameFrameTwiceGivesTheNominalPeriod",
                            {{100ms, 6}, {100ms, 6}},
                            NominalFramePeriod},
                    GridRow{"TwoFrames", {{100ms, 6}, {150ms, 9}}, nanoseconds(50ms) / 3},
                    GridRow{"CounterBackwardsStartsAnew",
                            {{100ms, 600}, {200ms, 606}, {300ms, 3}, {320ms, 5}},
                            10ms},
                    GridRow{"ImpossiblePeriodStartsAnew",
                            {{100ms, 6}, {101ms, 9000}, {151ms, 9003}},
                            nanoseconds(50ms) / 3}),
    [](const testing::TestParamInfo<GridRow>& info) { return info.param.Name; });

TEST(FrameGridLearning, NothingSeenHasNoAnchor) {
    const FrameGrid grid;
    EXPECT_FALSE(grid.Anchor().has_value());
    // The period has a usable value even before the first frame, unlike the anchor.
    EXPECT_EQ(grid.Period(), NominalFramePeriod);
}

// A display whose frame clock runs on a millisecond timer, as a virtual X server's does: every
// sixtieth frame reported up to a millisecond off its grid, the latest a whole millisecond early.
class CoarseFrameClock : public testing::Test {
protected:
    CoarseFrameClock() {
        const nanoseconds off[] = {0us,   300us,  -800us, 100us, -200us,
                                   500us, -400us, 0us,    200us, -1000us};
        for (std::uint64_t i = 0; i < std::size(off); ++i) {
            grid_.Add({OnGrid(60 * i) + off[i], 60 * i});
        }
    }

    static nanoseconds OnGrid(std::uint64_t msc) { return Period * static_cast<std::int64_t>(msc); }

    // The counter of the last report, 60 x 9; it must follow the number of entries in off.
    static constexpr std::uint64_t Latest = 540;
    FrameGrid grid_;
};

TEST_F(CoarseFrameClock, NoSingleReportMovesTheGrid) {
    // The first and last reports alone would spread the 1 ms error over 540 frames, about 1852 ns
    // a frame, which is more than the 1000 ns allowed here.
    EXPECT_NEAR(grid_.Period().count(), Period.count(), 1'000);
    ASSERT_TRUE(grid_.Anchor().has_value());
    EXPECT_EQ(grid_.Anchor()->Msc, Latest);
    // The anchor carries the last report's counter, but its time must lie within 0.2 ms of the
    // true grid although that report is 1 ms off.
    EXPECT_NEAR(grid_.Anchor()->Ust.count(), OnGrid(Latest).count(), 200'000);
}

// Taken alone, the early report would put the next frames a millisecond early too, and a due
// moment just before one of them would wait a frame more.
TEST_F(CoarseFrameClock, AReportAMillisecondEarlyDoesNotCostAFrame) {
    const nanoseconds due = OnGrid(Latest + 3) - 500us;
    // Frame 543 begins 0.5 ms after the due moment. Placed from the raw report it would seem to
    // begin 0.5 ms before it, and the choice would move to 544, as the next line shows.
    EXPECT_EQ(TargetFrame(*grid_.Anchor(), grid_.Period(), due), Latest + 3);
    EXPECT_EQ(TargetFrame({OnGrid(Latest) - 1ms, Latest}, Period, due), Latest + 4);
}

} // namespace
} // namespace kelvora
