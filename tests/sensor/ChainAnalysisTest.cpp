/*
 * Runs the whole analysis on simulated recordings whose true light onsets are known. The simulator
 * gives the samples, the stamps, the recorded flash times and the moments the light really
 * crossed; AnalyseChain gets all but the last, and its lags are compared with them. The cases vary
 * the card's drift, the kind and lateness of the stamps, the latency and the sensor's shape. Two
 * further tests take away the signal or the stamps and expect flashes to be counted as missed, not
 * given a lag.
 */
#include "sensor/ChainAnalysis.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimulatedCheck.h"

namespace kelvora {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

struct SetUpCase {
    std::string name;
    test::SimulatedSetUp setUp;
};

// Every flash's lag comes out as the simulator's, within what the report says the audio path
// can place.
TEST(AnalyseChain, RecoversTheKnownLagOfEveryFlash) {
    const std::vector<SetUpCase> cases{
        {"hardware stamps, a card 80 ppm fast", {}},
        {"a card 300 ppm slow", {.DriftPpm = -300}},
        {"stream times a little late",
         {.Timing = FrameTiming::StreamTimes, .StampDelay = microseconds(30)}},
        {"a known latency", {.Latency = microseconds(1500)}},
        {"stamps at each buffer's arrival",
         {.Timing = FrameTiming::ArrivalOnly,
          .StampDelay = microseconds(2000),
          .LatencyKnown = false}},
        {"ALSA's status times a period late at most",
         {.Timing = FrameTiming::StatusTimes,
          .StampDelay = microseconds(5000),
          .LatencyKnown = false}},
        {"a sensor that saw the page before the check", {.LitBeforeTheCheck = true}},
        {"the same through an AC-coupled input",
         {.LitBeforeTheCheck = true,
          .Shape = {.Amplitude = 0.5,
                    .RiseFrames = 24,
                    .HoldFrames = 9600,
                    .NoiseSd = 0.001,
                    .HighPassFrames = 4800}}},
        {"a slow sensor",
         {.Shape = {.Amplitude = 0.2, .RiseFrames = 200, .HoldFrames = 9600, .NoiseSd = 0.0002}}},
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        const test::SimulatedCheck check = test::SimulateLightCheck(c.setUp);
        const ChainAnalysis analysis =
            AnalyseChain(ChainCheckKind::Light, check.Recording, check.QuietFrames, check.Recorded);
        // With every flash found, the lags read below all hold a value; a shortfall ends the test
        // before one is dereferenced.
        ASSERT_EQ(analysis.Lags.Found, check.Recorded.size());
        EXPECT_EQ(analysis.Lags.Missed, 0U);
        EXPECT_EQ(analysis.Lags.Unexpected, 0U);
        // The bound comes from the analysis itself, so a case fails if the lag is wrong or if the
        // uncertainty claimed for it is too small.
        const nanoseconds uncertainty = PlacementUncertainty(analysis.Path, analysis.Clock);
        for (std::size_t i = 0; i < check.Recorded.size(); ++i) {
            const nanoseconds truth = check.Crossings[i] - check.Recorded[i];
            const nanoseconds error = *analysis.Matches.Lags[i] - truth;
            ASSERT_LE(std::abs(error.count()), uncertainty.count()) << "flash " << i;
        }
        // Arrival and status times are left out because their stamps here may come 2 ms and 5 ms
        // late, far beyond the limit below. Their errors still have to stay within their own
        // uncertainty.
        if (c.setUp.Timing != FrameTiming::ArrivalOnly &&
            c.setUp.Timing != FrameTiming::StatusTimes) {
            // The target of the benchmark, here without the screen: well inside half a millisecond,
            // from the card's own stamps and from a sound server's stream times alike.
            EXPECT_LE(uncertainty, microseconds(100));
        }
    }
}

TEST(AnalyseChain, SensorThatSeesNothingMissesEveryFlash) {
    test::SimulatedCheck check = test::SimulateLightCheck({.Flashes = 20});
    // The flashes stay recorded and the stamps stay in place, so silence in the samples is the one
    // reason to miss them.
    std::ranges::fill(check.Recording.Samples, 0.0F);
    const ChainAnalysis analysis =
        AnalyseChain(ChainCheckKind::Light, check.Recording, check.QuietFrames, check.Recorded);
    EXPECT_EQ(analysis.Lags.Found, 0U);
    EXPECT_EQ(analysis.Lags.Missed, 20U);
    EXPECT_FALSE(analysis.Lags.Milliseconds.Median.has_value());
}

TEST(AnalyseChain, WithoutStampsNothingIsPlaced) {
    test::SimulatedCheck check = test::SimulateLightCheck({.Flashes = 5});
    // The samples still show the flashes, but without a clock no frame has a time, so all five
    // count as missed.
    check.Recording.Stamps.clear();
    const ChainAnalysis analysis =
        AnalyseChain(ChainCheckKind::Light, check.Recording, check.QuietFrames, check.Recorded);
    EXPECT_FALSE(analysis.Clock.has_value());
    EXPECT_EQ(analysis.Lags.Missed, 5U);
}

} // namespace
} // namespace kelvora
