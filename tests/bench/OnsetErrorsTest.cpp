/*
 * Checks how recovered onset times are paired with true ones and how a log of moments is read
 * back. Onsets go into CompareOnsets in nanoseconds; signed differences come out in milliseconds,
 * beside counts of the onsets left without a partner on either side.
 */
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OnsetErrors.h"

namespace kelvora::bench {
namespace {

constexpr std::int64_t Second = 1'000'000'000;
// 100 ms: an onset 40 ms early still pairs, one 500 ms away does not.
constexpr std::int64_t Window = 100'000'000;

struct CompareCase {
    std::string name;
    std::vector<std::int64_t> truth;
    std::vector<std::int64_t> recovered;
    // Recovered minus true, in the order of the recovered onsets: 20'000 ns late gives 0.02, 5'000
    // ns early gives -0.005.
    std::vector<double> differences;
    // Recovered onsets with no true one inside the window; missed counts the reverse.
    std::size_t unmatched;
    std::size_t missed;
};

TEST(CompareOnsets, PairsEachRecoveredOnsetWithTheNearestTrueOne) {
    const std::vector<CompareCase> cases{
        {"late and early by microseconds",
         {Second, 2 * Second, 3 * Second},
         {Second + 20'000, 2 * Second - 5'000, 3 * Second},
         {0.02, -0.005, 0},
         0,
         0},
        // The simulator's log is in the order it played; the check's in the order it found.
        {"true onsets out of order",
         {3 * Second, Second},
         {Second + 1'000'000, 3 * Second},
         {1, 0},
         0,
         0},
        {"a recovered onset nearer the later true one",
         {Second, 2 * Second},
         {2 * Second - 40'000'000},
         {-40},
         0,
         1},
        {"a flicker far from any flash", {Second}, {Second, Second + 500'000'000}, {0}, 1, 0},
        {"nothing recovered", {Second, 2 * Second}, {}, {}, 0, 2},
        {"no true onsets", {}, {Second}, {}, 1, 0},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OnsetErrors errors = CompareOnsets(c.truth, c.recovered, Window);
        // Stops the test on a size mismatch, since the loop indexes both lists by i.
        ASSERT_EQ(errors.Differences.size(), c.differences.size());
        for (std::size_t i = 0; i < c.differences.size(); ++i) {
            EXPECT_NEAR(errors.Differences[i], c.differences[i], 1e-9) << i;
        }
        EXPECT_EQ(errors.Unmatched, c.unmatched);
        EXPECT_EQ(errors.Missed, c.missed);
    }
}

TEST(ReadMoments, SkipsNotesAndReadsTheStatedUncertainty) {
    const std::string log = "# within 20834 ns\n1000000000\n\n2000000001\n";
    std::istringstream moments(log);
    EXPECT_EQ(ReadMoments(moments), (std::vector<std::int64_t>{1'000'000'000, 2'000'000'001}));
    // A fresh stream, because ReadMoments has already consumed the first.
    std::istringstream notes(log);
    EXPECT_EQ(StatedUncertainty(notes), 20834);
    std::istringstream silent("1000000000\n");
    EXPECT_EQ(StatedUncertainty(silent), std::nullopt);
}

} // namespace
} // namespace kelvora::bench
