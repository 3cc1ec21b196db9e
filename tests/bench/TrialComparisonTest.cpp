/*
 * Checks the figures that compare a trial's recorded times with what an outside observer saw, and
 * the summary that drops uncertain ones. Each test starts from one narrow trial, changes a bracket
 * or the recorded times, and passes it to CompareTrial. A figure's value comes from the moments at
 * which requests were made, while its widest bracket tells how far those moments can be relied on.
 * SummariseNarrow then uses that width to decide which samples count.
 */
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "TrialComparison.h"

namespace kelvora::bench {
namespace {

using namespace std::chrono_literals;
using e2e::Bracket;

Bracket Between(std::chrono::microseconds before, std::chrono::microseconds after) {
    return {before, after};
}

// Press at 1000 ms, disc at 2017 (looks at 2016.7 and 2017.3), release at 2317, right press at
// 2517; every injected bracket 0.2 ms wide, the looks' bounds 0.7 ms.
ObservedTrial NarrowTrial() {
    return {Between(1'000'000us, 1'000'200us),
            {Between(2'016'700us, 2'016'800us), Between(2'017'300us, 2'017'400us)},
            Between(2'317'000us, 2'317'200us),
            Between(2'517'000us, 2'517'200us)};
}

// Errors are recorded minus observed. The observer saw 2317 - 2017 = 300 ms of stimulus and 2517 -
// 2317 = 200 ms to the second button, so a recorded 299.2 ms gives -0.8. A release stamped 1.5 ms
// late lengthens the first time and shortens the second by as much.
TEST(TrialComparison, FiguresAgainstTheObserversMoments) {
    struct Case {
        const char* name;
        RecordedTrial recorded;
        double secondButtonError, stimulusOffset;
    };
    for (const Case& c : {Case{"exact stamps", {300, 200}, 0, 0},
                          Case{"late onset stamp, prompt release", {299.2, 200}, 0, -0.8},
                          Case{"late release stamp", {301.5, 198.5}, -1.5, 1.5}}) {
        SCOPED_TRACE(c.name);
        const TrialSamples samples = CompareTrial(NarrowTrial(), c.recorded, 1000ms);
        EXPECT_NEAR(samples.secondButtonError.valueMs, c.secondButtonError, 1e-9);
        EXPECT_NEAR(samples.stimulusOffset.valueMs, c.stimulusOffset, 1e-9);
        // The same in every case, because the lateness does not depend on the recorded times.
        EXPECT_NEAR(samples.onsetLateness.valueMs, 17, 1e-9);
    }
}

// Only the bracket's end moves, so the values stay at zero while the width grows from 200 to 3200
// µs.
TEST(TrialComparison, InjectedEventCountsAtItsRequestHoweverLateTheAnswer) {
    ObservedTrial trial = NarrowTrial();
    trial.leftRelease.after += 3ms;
    const TrialSamples samples = CompareTrial(trial, {300, 200}, 1000ms);
    EXPECT_NEAR(samples.secondButtonError.valueMs, 0, 1e-9);
    EXPECT_NEAR(samples.stimulusOffset.valueMs, 0, 1e-9);
    EXPECT_EQ(samples.secondButtonError.widestBracket, 3200us);
}

// The requests at 2016.0 and 2017.0 ms put the disc at 2016.5, which makes the observed stimulus
// 300.5 ms and the error -0.5. The bounds run from the first request to the last answer, 2016.0 to
// 2017.9 ms.
TEST(TrialComparison, DiscAppearsHalfwayBetweenTheRequestsOfTheTwoLooks) {
    ObservedTrial trial = NarrowTrial();
    // A slow answer to the look that saw the disc moves its bounds, not its read.
    trial.discAppeared = {Between(2'016'000us, 2'016'100us), Between(2'017'000us, 2'017'900us)};
    const TrialSamples samples = CompareTrial(trial, {300, 200}, 1000ms);
    EXPECT_NEAR(samples.onsetLateness.valueMs, 16.5, 1e-9);
    EXPECT_NEAR(samples.stimulusOffset.valueMs, -0.5, 1e-9);
    EXPECT_EQ(samples.onsetLateness.widestBracket, 1900us);
}

// The second button rests on the release and the right press, the stimulus on the disc and the
// release, the onset on the left press and the disc. Widening one event must therefore change just
// the figures built on it. A width is the larger of the two, not their sum: a release of 3200 µs
// beside the disc's 700 gives 3200.
TEST(TrialComparison, EachFigureCarriesTheWidestBoundsItRestsOn) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing.
        void (*widen)(ObservedTrial&);
        std::chrono::microseconds secondButton, stimulus, onset;
    };
    for (const Case& c :
         {Case{"none", [](ObservedTrial&) {}, 200us, 700us, 700us},
          Case{"left press", [](ObservedTrial& t) { t.leftPress.after += 3ms; }, 200us, 700us,
               3200us},
          Case{"disc appearance", [](ObservedTrial& t) { t.discAppeared.firstHit.after += 3ms; },
               200us, 3700us, 3700us},
          Case{"left release", [](ObservedTrial& t) { t.leftRelease.after += 3ms; }, 3200us, 3200us,
               700us},
          Case{"right press", [](ObservedTrial& t) { t.rightPress.after += 3ms; }, 3200us, 700us,
               700us}}) {
        SCOPED_TRACE(c.name);
        ObservedTrial trial = NarrowTrial();
        c.widen(trial);
        const TrialSamples samples = CompareTrial(trial, {300, 200}, 1000ms);
        EXPECT_EQ(samples.secondButtonError.widestBracket, c.secondButton);
        EXPECT_EQ(samples.stimulusOffset.widestBracket, c.stimulus);
        EXPECT_EQ(samples.onsetLateness.widestBracket, c.onset);
    }
}

// The limit itself is too wide: 1 ms is left out, 999 999 ns is kept, so widths must not be
// rounded to microseconds. Of the four values kept, 0.1 to 0.4, the median is the second, 0.2.
TEST(TrialComparison, SummaryKeepsOnlySamplesWithBracketsNarrowerThanTheLimit) {
    const std::vector<Sample> samples{{0.1, 200us}, {0.2, 999'999ns}, {9.0, 1ms},
                                      {0.3, 500us}, {8.0, 3500us},    {0.4, 0us}};
    const FilteredSummary filtered = SummariseNarrow(samples, 1ms);
    EXPECT_EQ(filtered.leftOut, 2U);
    EXPECT_EQ(filtered.summary.count, 4U);
    EXPECT_EQ(filtered.summary.median, 0.2);
    EXPECT_EQ(filtered.summary.maximum, 0.4);
}

TEST(TrialComparison, SummaryOfOnlyWideBracketsIsEmptyAndCountsThemAll) {
    const FilteredSummary filtered = SummariseNarrow({{0.5, 2ms}, {0.7, 1ms}}, 1ms);
    EXPECT_EQ(filtered.summary.count, 0U);
    EXPECT_EQ(filtered.leftOut, 2U);
}

} // namespace
} // namespace kelvora::bench
