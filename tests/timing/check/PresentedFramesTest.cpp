#include "timing/check/PresentedFrames.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "timing/check/FrameStatistics.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

constexpr nanoseconds Period = 16'666'667ns;

PresentedFrame At(nanoseconds stamp, std::uint64_t sequence) {
    return {.Stamp = stamp, .Refresh = Period, .Sequence = sequence, .Flags = 0};
}

std::vector<std::uint64_t> Counters(const std::vector<FrameReport>& reports) {
    std::vector<std::uint64_t> counters;
    counters.reserve(reports.size());
    for (const FrameReport& report : reports) {
        counters.push_back(report.Msc);
    }
    return counters;
}

TEST(PresentedFrames, TheCompositorsCounterIsKeptWhereItCounts) {
    const auto reports =
        FrameReportsFromPresented({At(1s, 500), At(1s + Period, 501), At(1s + 3 * Period, 503)});
    EXPECT_EQ(Counters(reports), (std::vector<std::uint64_t>{500, 501, 503}));
    EXPECT_EQ(reports[1].UstMicroseconds, 1'016'666);
}

// Weston's headless output reports sequence zero throughout: a frame left out between two
// reports still shows as a skipped count, so that it is counted as missed.
TEST(PresentedFrames, AZeroCounterIsCountedFromTheStamps) {
    const auto reports =
        FrameReportsFromPresented({At(1s, 0), At(1s + Period + 1ms, 0),
                                   At(1s + 3 * Period - 1ms, 0), At(1s + 4 * Period, 0)});
    EXPECT_EQ(Counters(reports), (std::vector<std::uint64_t>{0, 1, 3, 4}));
}

// A counter that stands still or steps back is no counter: the stamps count instead.
TEST(PresentedFrames, ACounterThatStandsStillIsNotUsed) {
    const auto reports =
        FrameReportsFromPresented({At(1s, 7), At(1s + Period, 8), At(1s + 2 * Period, 8)});
    EXPECT_EQ(Counters(reports), (std::vector<std::uint64_t>{0, 1, 2}));
}

// Regular reports give the frame statistics the check judges the display by.
TEST(PresentedFrames, GiveTheFrameStatistics) {
    std::vector<PresentedFrame> frames;
    for (std::uint64_t i = 0; i < 150; ++i) {
        frames.push_back(At(2s + static_cast<std::int64_t>(i) * Period, 0));
    }
    const auto statistics = AnalyseFrames(FrameReportsFromPresented(frames));
    ASSERT_TRUE(statistics);
    EXPECT_NEAR(statistics->PeriodMs, 16.667, 0.001);
    EXPECT_EQ(statistics->Missed, 0);
}

} // namespace
} // namespace kelvora
