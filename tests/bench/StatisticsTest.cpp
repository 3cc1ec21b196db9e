/*
 * Checks that a summary picks its percentiles from the samples themselves, whatever their order,
 * and that no samples give a count of zero.
 */
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Statistics.h"

namespace kelvora::bench {
namespace {

// The rank is the share of the count, rounded up: of 101 samples the 95th percentile is number 96,
// from 95.95. Nothing is interpolated, so exact comparison holds, and the median of two samples is
// the smaller.
TEST(Statistics, PercentilesAreNearestRanksOfTheSortedSamples) {
    struct Case {
        std::size_t count;
        double median, p95, p99;
    };
    // Samples 1..count in shuffled order: the k-th smallest is k.
    for (const Case& c : {Case{1, 1, 1, 1}, Case{2, 1, 2, 2}, Case{20, 10, 19, 20},
                          Case{101, 51, 96, 100}, Case{200, 100, 190, 198}}) {
        SCOPED_TRACE(c.count);
        std::vector<double> samples(c.count);
        std::iota(samples.begin(), samples.end(), 1.0);
        // The fixed seed keeps a failure repeatable.
        std::shuffle(samples.begin(), samples.end(), std::mt19937(7));
        const Summary summary = Summarise(samples);
        EXPECT_EQ(summary.count, c.count);
        EXPECT_EQ(summary.median, c.median);
        EXPECT_EQ(summary.p95, c.p95);
        EXPECT_EQ(summary.p99, c.p99);
        EXPECT_EQ(summary.maximum, static_cast<double>(c.count));
    }
}

TEST(Statistics, NoSamplesGiveAnEmptySummary) {
    EXPECT_EQ(Summarise({}).count, 0U);
}

} // namespace
} // namespace kelvora::bench
