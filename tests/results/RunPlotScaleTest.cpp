/*
 * Checks the choice of a round tick step and the axes that ScaleRunPlot derives from a run's
 * recorded times. Both tests are tables of inputs with exact expected figures, including runs
 * without rows or with nothing but zero times.
 */
#include "results/RunPlotScale.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

// The step is the smallest 1, 2 or 5 times a power of ten that needs no more than maxTicks steps:
// 330 in 8 is 41.25, which goes up to 50. A span of zero or less, or no ticks, gives 1.
TEST(TickStep, OneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double span;
        int maxTicks;
        double expected;
    };
    const std::vector<Case> cases{
        {30, 10, 5},  {10, 10, 1},   {11, 10, 2},   {100, 10, 10}, {101, 10, 20},
        {1, 10, 0.1}, {0.3, 3, 0.1}, {550, 8, 100}, {330, 8, 50},  {1000, 8, 200},
        {0, 10, 1},   {-5, 10, 1},   {40, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.span) + " in " + std::to_string(c.maxTicks));
        EXPECT_DOUBLE_EQ(TickStep(c.span, c.maxTicks), c.expected);
    }
}

// The trial axis ends one past the last trial but never below 2. The time axis ends on a multiple
// of its step: 480 ms gives 600 in steps of 100.
TEST(ScaleRunPlot, AxesHoldEveryTrialAndTime) {
    struct Case {
        std::string name;
        std::int32_t trials;
        double slowestMs;
        AxisScale trialAxis;
        AxisScale timeAxis;
    };
    const std::vector<Case> cases{
        {"no rows", 0, 0, {0, 2, 1}, {0, 1.2, 0.2}},
        {"one row", 1, 250, {0, 2, 1}, {0, 300, 50}},
        {"thirty rows", 30, 480, {0, 31, 5}, {0, 600, 100}},
        {"a thousand rows", 1000, 2000, {0, 1001, 100}, {0, 2500, 500}},
        {"only zero times", 3, 0, {0, 4, 1}, {0, 1.2, 0.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunStatistics run;
        for (std::int32_t trial = 1; trial <= c.trials; ++trial) {
            // The slowest time on the second button of the last trial, the rest faster.
            const bool last = trial == c.trials;
            // A scale that looked at the stimulus times alone would see half the slowest time and
            // end too low.
            run.Record(trial, c.slowestMs / 2, last ? c.slowestMs : c.slowestMs / 3);
        }
        const RunPlotScale scale = ScaleRunPlot(run);
        EXPECT_DOUBLE_EQ(scale.Trials.Minimum, c.trialAxis.Minimum);
        EXPECT_DOUBLE_EQ(scale.Trials.Maximum, c.trialAxis.Maximum);
        EXPECT_DOUBLE_EQ(scale.Trials.Step, c.trialAxis.Step);
        EXPECT_DOUBLE_EQ(scale.Times.Minimum, c.timeAxis.Minimum);
        EXPECT_DOUBLE_EQ(scale.Times.Maximum, c.timeAxis.Maximum);
        EXPECT_DOUBLE_EQ(scale.Times.Step, c.timeAxis.Step);
        EXPECT_GT(scale.Times.Maximum, c.slowestMs);
    }
}

} // namespace
} // namespace kelvora
