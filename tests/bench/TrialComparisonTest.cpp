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

// A trial whose brackets are 0.2 ms wide and centred on whole milliseconds: press at 1000, disc
// at 2017, release at 2317, right press at 2517.
ObservedTrial NarrowTrial() {
    return {Between(999'900us, 1'000'100us), Between(2'016'900us, 2'017'100us),
            Between(2'316'900us, 2'317'100us), Between(2'516'900us, 2'517'100us)};
}

TEST(TrialComparison, FiguresRunBetweenTheBracketsMidpoints) {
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
        EXPECT_NEAR(samples.onsetLateness.valueMs, 17, 1e-9);
    }
}

TEST(TrialComparison, UnevenBracketCountsAtItsMidpointNotAtAnEnd) {
    ObservedTrial trial = NarrowTrial();
    // The server answered late: the event may have been taken anywhere in 2.3169 to 2.3199 s.
    trial.leftRelease = Between(2'316'900us, 2'319'900us);
    const TrialSamples samples = CompareTrial(trial, {300, 200}, 1000ms);
    EXPECT_NEAR(samples.secondButtonError.valueMs, 1.4, 1e-9);
    EXPECT_NEAR(samples.stimulusOffset.valueMs, -1.4, 1e-9);
}

TEST(TrialComparison, EachFigureCarriesTheWidestBracketItRestsOn) {
    struct Case {
        const char* name;
        Bracket ObservedTrial::*widened;
        bool secondButton, stimulus, onset;
    };
    for (const Case& c : {Case{"left press", &ObservedTrial::leftPress, false, false, true},
                          Case{"disc appearance", &ObservedTrial::discAppeared, false, true, true},
                          Case{"left release", &ObservedTrial::leftRelease, true, true, false},
                          Case{"right press", &ObservedTrial::rightPress, true, false, false}}) {
        SCOPED_TRACE(c.name);
        ObservedTrial trial = NarrowTrial();
        (trial.*c.widened).after += 3ms;
        const TrialSamples samples = CompareTrial(trial, {300, 200}, 1000ms);
        const auto expected = [](bool widened) {
            return widened ? 3200us : 200us;
        };
        EXPECT_EQ(samples.secondButtonError.widestBracket, expected(c.secondButton));
        EXPECT_EQ(samples.stimulusOffset.widestBracket, expected(c.stimulus));
        EXPECT_EQ(samples.onsetLateness.widestBracket, expected(c.onset));
    }
}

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
