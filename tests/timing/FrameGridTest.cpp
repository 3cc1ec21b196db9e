#include "timing/FrameGrid.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

struct TargetRow {
    std::string Name;
    nanoseconds Due;
    std::uint64_t Expected;
};

constexpr FrameSample Anchor{100ms, 6};
constexpr nanoseconds Period = 16'666'667ns;

class TargetFrameChoice : public testing::TestWithParam<TargetRow> {};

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
    EXPECT_EQ(TargetFrame(Anchor, period120, 100ms + 20ms), 9u);
    EXPECT_EQ(TargetFrame(Anchor, period120, 100ms + 2 * period120), 8u);
}

// Long enough for a loaded server at any rate, short enough that a trial goes on.
TEST(PresentationDeadline, AFewFramesAndNeverLessThanATenthOfASecond) {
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
    nanoseconds Period;
};

class FrameGridLearning : public testing::TestWithParam<GridRow> {};

TEST_P(FrameGridLearning, PeriodOverTheLongestConsistentSpan) {
    const GridRow& row = GetParam();
    FrameGrid grid;
    for (const FrameSample& frame : row.Frames) {
        grid.Add(frame);
    }
    EXPECT_EQ(grid.Period(), row.Period);
    ASSERT_TRUE(grid.Latest().has_value());
    EXPECT_EQ(*grid.Latest(), row.Frames.back());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameGridLearning,
    testing::Values(GridRow{"OneFrameGivesTheNominalPeriod", {{100ms, 6}}, NominalFramePeriod},
                    GridRow{"SameFrameTwiceGivesTheNominalPeriod",
                            {{100ms, 6}, {100ms, 6}},
                            NominalFramePeriod},
                    GridRow{"TwoFrames", {{100ms, 6}, {150ms, 9}}, nanoseconds(50ms) / 3},
                    GridRow{"JitterAveragedOverTheSpan",
                            {{100ms, 6}, {117ms, 7}, {149ms, 9}, {100ms + 120 * 8333us, 126}},
                            8333us},
                    GridRow{"CounterBackwardsStartsAnew",
                            {{100ms, 600}, {200ms, 606}, {300ms, 3}, {320ms, 5}},
                            10ms},
                    GridRow{"ImpossiblePeriodStartsAnew",
                            {{100ms, 6}, {101ms, 9000}, {151ms, 9003}},
                            nanoseconds(50ms) / 3}),
    [](const testing::TestParamInfo<GridRow>& info) { return info.param.Name; });

TEST(FrameGridLearning, NothingSeenHasNoLatestFrame) {
    const FrameGrid grid;
    EXPECT_FALSE(grid.Latest().has_value());
    EXPECT_EQ(grid.Period(), NominalFramePeriod);
}

} // namespace
} // namespace kelvora
