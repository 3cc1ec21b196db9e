/*
 * Feeds trials to RunStatistics out of order, twice and with numbers below 1, then checks the
 * sorted rows, the figures for both series and the count of early releases. Clear must empty all
 * of these together.
 */
#include "results/RunStatistics.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

std::vector<std::int32_t> Trials(const RunStatistics& run) {
    std::vector<std::int32_t> trials;
    for (const TrialTimes& measurement : run.Measurements()) {
        trials.push_back(measurement.Trial);
    }
    return trials;
}

TEST(RunStatistics, FollowsTheRowsOfTheTable) {
    RunStatistics run;
    run.Record(1, 250, 150);
    run.Record(3, 270, 170);
    run.Record(2, 260, 160);
    // A row written again holds the new times only.
    run.Record(3, 290, 190);
    // No row is ever written above the first.
    run.Record(0, 1, 1);
    run.Record(-4, 1, 1);

    // The rows come back by trial number, not in the order they were recorded, and trials 0 and -4
    // are dropped.
    EXPECT_EQ(Trials(run), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(run.Measurements()[2].StimulusTimeMs, 290);
    EXPECT_EQ(run.Measurements()[2].SecondButtonTimeMs, 190);
    const SeriesStatistics stimulus = run.Stimulus();
    const SeriesStatistics secondButton = run.SecondButton();
    EXPECT_EQ(stimulus.Count, 3u);
    // Had the old 270 stayed beside the new 290, there would be four values with a median of 265.
    EXPECT_EQ(stimulus.Median, 260);
    EXPECT_EQ(stimulus.Maximum, 290);
    EXPECT_EQ(secondButton.Count, 3u);
    EXPECT_EQ(secondButton.Minimum, 150);
    EXPECT_EQ(secondButton.Maximum, 190);
}

TEST(RunStatistics, EarlyReleasesCountUntilANewRun) {
    RunStatistics run;
    EXPECT_EQ(run.EarlyReleases(), 0);
    run.CountEarlyRelease();
    run.Record(1, 250, 150);
    run.CountEarlyRelease();
    EXPECT_EQ(run.EarlyReleases(), 2);

    run.Clear();
    EXPECT_EQ(run.EarlyReleases(), 0);
    EXPECT_TRUE(run.Measurements().empty());
    EXPECT_EQ(run.Stimulus().Count, 0u);
    // Without rows the mean is absent rather than zero.
    EXPECT_FALSE(run.SecondButton().Mean.has_value());
}

} // namespace
} // namespace kelvora
