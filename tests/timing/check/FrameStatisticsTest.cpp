/*
 * Checks what AnalyseFrames makes of display reports, each a time stamp and a counter value, and
 * the nearest-rank Percentile. The reports come from AlternatingFrames, and some tests then shift
 * or repeat single ones to imitate skipped, late and stale frames.
 */
#include "timing/check/FrameStatistics.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameReports.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

TEST(FrameStatistics, SteadyFramesGiveTheirPeriodWithoutJitterOrMisses) {
    const auto statistics = AnalyseFrames(AlternatingFrames(151, 16'667));
    ASSERT_TRUE(statistics);
    EXPECT_NEAR(statistics->PeriodMs, 16.667, 1e-9);
    EXPECT_NEAR(statistics->SdMs, 0.0, 1e-9);
    EXPECT_EQ(statistics->Intervals, 150);
    EXPECT_EQ(statistics->Missed, 0);
}

// The 120 intervals alternate between 8.833 ms and 7.833 ms, so each lies 0.5 ms from the mean.
// The tolerance of 0.01 admits division by n as well as by n - 1, which gives 0.502.
TEST(FrameStatistics, JitterIsTheStandardDeviationOfTheIntervals) {
    const auto statistics = AnalyseFrames(AlternatingFrames(121, 8'333, 500));
    ASSERT_TRUE(statistics);
    EXPECT_NEAR(statistics->PeriodMs, 8.333, 1e-9);
    EXPECT_NEAR(statistics->SdMs, 0.5, 0.01);
}

TEST(FrameStatistics, TooFewPlausibleIntervalsGiveNoJudgement) {
    EXPECT_FALSE(AnalyseFrames({}));
    // 50 reports hold 49 intervals, one short of the 50 that suffice.
    EXPECT_FALSE(AnalyseFrames(AlternatingFrames(50, 16'667)));
    EXPECT_TRUE(AnalyseFrames(AlternatingFrames(51, 16'667)));
    // Intervals of 2 ms or 50 ms are a stalled reader, not a display.
    EXPECT_FALSE(AnalyseFrames(AlternatingFrames(200, 2'000)));
    EXPECT_FALSE(AnalyseFrames(AlternatingFrames(200, 50'000)));
}

TEST(FrameStatistics, SkippedCountsAndLateFramesAreMissed) {
    auto frames = AlternatingFrames(101, 10'000);
    // The counter jumps by three over three periods: split evenly, two frames missed.
    for (std::size_t i = 40; i < frames.size(); ++i) {
        frames[i].Msc += 2;
        frames[i].UstMicroseconds += 20'000;
    }
    // One count that took two periods: the frame before it stayed on screen too long.
    for (std::size_t i = 70; i < frames.size(); ++i) {
        frames[i].UstMicroseconds += 10'000;
    }
    const auto statistics = AnalyseFrames(frames);
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->Missed, 3);
    // Intervals counts pairs of reports, so the jump by three is one interval.
    EXPECT_EQ(statistics->Intervals, 100);
}

TEST(FrameStatistics, ReportsThatDoNotMoveTheCounterOnAreLeftOut) {
    auto frames = AlternatingFrames(80, 16'667);
    // A stale report with counter 1010 after 1029. It must not become the point of comparison, or
    // the next one, 1030, would look like a jump of 20 counts.
    frames.insert(frames.begin() + 30, frames[10]);
    frames.insert(frames.begin() + 50, frames[49]);
    const auto statistics = AnalyseFrames(frames);
    ASSERT_TRUE(statistics);
    EXPECT_NEAR(statistics->PeriodMs, 16.667, 1e-9);
    EXPECT_NEAR(statistics->SdMs, 0.0, 1e-9);
    EXPECT_EQ(statistics->Intervals, 79);
    EXPECT_EQ(statistics->Missed, 0);
}

// The rank is the percentage of the count rounded up, and at least 1: of five values, 20 % is rank
// 1 and 21 % is 1.05, hence rank 2. No values give zero.
TEST(Percentile, NearestRankOfUnsortedValues) {
    const std::vector<std::chrono::nanoseconds> values = {5ms, 1ms, 4ms, 2ms, 3ms};
    struct Row {
        double Percent;
        std::chrono::nanoseconds Expected;
    };
    for (const Row& row :
         {Row{50, 3ms}, Row{99, 5ms}, Row{100, 5ms}, Row{20, 1ms}, Row{21, 2ms}, Row{0.1, 1ms}}) {
        SCOPED_TRACE(row.Percent);
        EXPECT_EQ(Percentile(values, row.Percent), row.Expected);
    }
    EXPECT_EQ(Percentile({}, 50), 0ns);
}

} // namespace
} // namespace kelvora
