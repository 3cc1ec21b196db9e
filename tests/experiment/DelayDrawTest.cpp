/*
 * Checks how a delay in milliseconds is drawn from a seed and two bounds, and how it is turned
 * into seconds. Each pair of bounds is probed with 3000 consecutive seeds, and the extremes seen
 * are compared with inclusive limits.
 */
#include "experiment/DelayDraw.h"

#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

struct DrawCase {
    std::int32_t start;
    std::int32_t end;
    std::int32_t lowest;
    std::int32_t highest;
};

TEST(DelayDraw, StaysWithinTheRangeOfItsBounds) {
    const std::vector<DrawCase> cases{
        {1000, 10000, 1000, 9999}, // start < end: [start, end - 1]
        {5000, 5000, 5000, 5000},  // equal bounds: a fixed delay
        {5000, 3000, 5000, 6999},  // reversed: [start, 2 start - end - 1]
        {10, 13, 10, 12},          {13, 10, 13, 15},
    };
    DelayDraw draw;
    for (const auto& c : cases) {
        std::set<std::int32_t> seen;
        for (std::uint64_t seed = 0; seed < 3000; ++seed) {
            seen.insert(draw.DrawMs(seed, c.start, c.end));
        }
        EXPECT_GE(*seen.begin(), c.lowest) << c.start << ".." << c.end;
        EXPECT_LE(*seen.rbegin(), c.highest) << c.start << ".." << c.end;
        // Small ranges are covered entirely, both ends included.
        if (c.highest - c.lowest < 5) {
            // A span of 10 to 12 must yield 3 distinct values, so a bound that is never drawn
            // fails here even though the range checks pass.
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.highest - c.lowest + 1))
                << c.start << ".." << c.end;
        }
    }
}

TEST(DelayDraw, SameSeedSameDelayWhateverCameBefore) {
    DelayDraw draw;
    const std::int32_t first = draw.DrawMs(123456, 1000, 10000);
    for (std::uint64_t seed = 0; seed < 10; ++seed) {
        draw.DrawMs(seed, 1000, 10000);
    }
    EXPECT_EQ(draw.DrawMs(123456, 1000, 10000), first);
}

TEST(DelayDraw, SecondsAreTheSinglePrecisionQuotient) {
    const double seconds = DelaySeconds(1234);
    // 1.234 has no exact float, so widening the float to double gives another value than the
    // double literal; 1.5 is exact in both.
    EXPECT_NE(seconds, 1.234);
    EXPECT_EQ(static_cast<float>(seconds), 1.234f);
    EXPECT_EQ(DelaySeconds(1500), 1.5);
    EXPECT_EQ(DelaySeconds(0), 0.0);
}

} // namespace
} // namespace kelvora
