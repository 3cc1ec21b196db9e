/*
 * Runs made-up light and click recordings through the threshold and the detector, and compares the
 * onsets found with crossings computed from the shape that was drawn. Detect gives the first 48000
 * samples to ThresholdFromQuiet and feeds the rest to an OnsetDetector in blocks. Tests of a
 * single step call ThresholdFromQuiet or the detector directly.
 */
#include "sensor/OnsetDetector.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sensor/ChainCheckRule.h"
#include "SyntheticRecording.h"

namespace kelvora {
namespace {

constexpr double DetectorRate = 48000;
// In samples, one second at DetectorRate. A recording given to Detect must be at least this long,
// as taking the first part of a shorter span is undefined.
constexpr std::int64_t QuietLength = 48000;

struct Detected {
    OnsetThreshold threshold;
    std::vector<double> onsets;
    std::int64_t clipped = 0;
};

// The first second is the dark screen; onsets are counted from the start of the recording.
Detected Detect(const std::vector<float>& recording, ChainCheckKind kind,
                std::size_t blockFrames = 256) {
    const OnsetRule& rule = RuleOf(kind).Detection;
    const std::span<const float> all(recording);
    Detected result;
    result.threshold = ThresholdFromQuiet(all.first(QuietLength), rule);
    OnsetDetector detector(result.threshold, rule, DetectorRate);
    // The last block is cut to what is left: 280000 samples leave 232000 after the quiet, which is
    // 906 blocks of 256 and one of 64.
    for (std::size_t at = QuietLength; at < all.size(); at += blockFrames) {
        detector.Feed(all.subspan(at, std::min(blockFrames, all.size() - at)));
    }
    for (const double onset : detector.Onsets()) {
        // The detector counts from the first sample fed to it, so its 12000.25 is 60000.25 in the
        // recording.
        result.onsets.push_back(onset + QuietLength);
    }
    result.clipped = detector.ClippedSamples();
    return result;
}

// The tolerance is in samples: the largest distance allowed between the onset found and the
// computed crossing.
struct LightCase {
    std::string name;
    test::LightShape shape;
    // Where each flash crosses the threshold, as a fraction of its rise.
    double tolerance;
};

TEST(OnsetDetector, FindsEachFlashAtItsFirstCrossing) {
    // All lie beyond the quiet second, so no flash raises the threshold, and their differing
    // fractions check placement between samples.
    const std::vector<double> starts{60000.25, 110000.5, 170123.75, 230000};
    const std::vector<LightCase> cases{
        // A rise over samples is interpolated to the crossing itself, once it lies beyond the
        // rise's first sample.
        {"rise over 24 samples", {.Amplitude = 0.1, .RiseFrames = 24}, 1e-4},
        {"crossing within the rise's first sample", {.Amplitude = 0.5, .RiseFrames = 24}, 0.5},
        {"slow rise over 5 ms", {.Amplitude = 0.3, .RiseFrames = 240}, 1e-3},
        // A step leaves the crossing somewhere within its sample.
        {"step", {.Amplitude = 0.5}, 1.0},
        {"noise", {.Amplitude = 0.5, .RiseFrames = 24, .NoiseSd = 0.002}, 0.3},
        {"inverted sensor", {.Amplitude = 0.1, .RiseFrames = 24, .Sign = -1}, 1e-4},
        // The input falls back, then swings the other way when the light goes off.
        {"AC-coupled input",
         {.Amplitude = 0.1, .RiseFrames = 24, .HoldFrames = 24000, .HighPassFrames = 2400},
         0.05},
        // Far beyond full scale: the crossing comes before the clipping.
        {"clipped", {.Amplitude = 4.0, .RiseFrames = 2400}, 1e-4},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Detected found =
            Detect(test::LightRecording(280000, starts, c.shape), ChainCheckKind::Light);
        // Stops the test on a wrong count, since the loop below indexes the onsets by flash.
        ASSERT_EQ(found.onsets.size(), starts.size());
        const double level = found.threshold.Level;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            // The rise is linear, so the level is crossed at level / Amplitude of it: a level of
            // 0.05 on an amplitude of 0.1 over 24 frames comes 12 frames after the start.
            const double crossing = starts[i] + c.shape.RiseFrames * level / c.shape.Amplitude;
            EXPECT_NEAR(found.onsets[i], crossing, c.tolerance) << "flash " << i;
        }
        EXPECT_EQ(found.clipped > 0, c.shape.Amplitude > 1);
    }
}

TEST(OnsetDetector, ThresholdFollowsTheDarkRecordingsNoise) {
    const OnsetRule& rule = RuleOf(ChainCheckKind::Light).Detection;
    const std::vector<double> none;
    const auto quiet = test::LightRecording(QuietLength, none, {.NoiseSd = 0.01}, 7);
    const OnsetThreshold threshold = ThresholdFromQuiet(quiet, rule);
    // Holds only while the noise term exceeds MinimumLevel; the silent recording below must land
    // on that floor exactly.
    EXPECT_NEAR(threshold.Level, rule.NoiseMultiple * 0.01, 0.002);
    const auto silent = test::LightRecording(QuietLength, none, {});
    EXPECT_EQ(ThresholdFromQuiet(silent, rule).Level, rule.MinimumLevel);
}

TEST(OnsetDetector, SensorThatSeesNothingFindsNothing) {
    const std::vector<double> none;
    const Detected found =
        Detect(test::LightRecording(200000, none, {.NoiseSd = 0.003}, 3), ChainCheckKind::Light);
    EXPECT_TRUE(found.onsets.empty());
    EXPECT_FALSE(found.threshold.QuietClipped);
}

TEST(OnsetDetector, DarkAtFullScaleIsReported) {
    std::vector<float> recording(100000, 1.0F);
    const Detected found = Detect(recording, ChainCheckKind::Light);
    EXPECT_TRUE(found.threshold.QuietClipped);
    EXPECT_TRUE(found.onsets.empty());
}

TEST(OnsetDetector, OnsetUnderWayAtTheStartHasNoStart) {
    const OnsetRule& rule = RuleOf(ChainCheckKind::Light).Detection;
    // The first flash starts 10 frames before the recording and crosses a tenth into its 24-frame
    // rise, so the very first sample is already above the level. Only the second has a visible
    // crossing, at 20002.4.
    const std::vector<double> starts{-10, 20000};
    const auto recording =
        test::LightRecording(40000, starts, {.RiseFrames = 24, .HoldFrames = 2000});
    OnsetDetector detector({.Baseline = 0, .Level = 0.05}, rule, DetectorRate);
    detector.Feed(recording);
    ASSERT_EQ(detector.Onsets().size(), 1U);
    EXPECT_NEAR(detector.Onsets()[0], 20000 + 24 * 0.1, 1e-4);
}

TEST(OnsetDetector, BlockSizeDoesNotMoveOnsets) {
    const std::vector<double> starts{50000.3, 90000.7};
    const auto recording =
        test::LightRecording(120000, starts, {.RiseFrames = 10, .NoiseSd = 0.001});
    // A block as long as the recording hands over everything after the quiet in a single Feed. The
    // smaller blocks must give exactly equal doubles, so the detector's state has to carry across
    // calls.
    const Detected whole = Detect(recording, ChainCheckKind::Light, recording.size());
    for (const std::size_t block : {1U, 7U, 441U}) {
        SCOPED_TRACE(block);
        EXPECT_EQ(Detect(recording, ChainCheckKind::Light, block).onsets, whole.onsets);
    }
}

TEST(OnsetDetector, EachClickCountsOnceThoughItRings) {
    const std::vector<double> starts{60000, 64800.5, 100000.25};
    const test::ClickShape shape{.Amplitude = 0.4, .NoiseSd = 0.002};
    const Detected found =
        Detect(test::ClickRecording(130000, starts, shape), ChainCheckKind::Click);
    ASSERT_EQ(found.onsets.size(), starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // A click starts as a sine, so the crossing is the arcsine's share of a cycle: a level at
        // half the amplitude is reached after a twelfth of FramesPerCycle.
        const double crossing = starts[i] + std::asin(found.threshold.Level / shape.Amplitude) /
                                                (2 * std::numbers::pi) * shape.FramesPerCycle;
        EXPECT_NEAR(found.onsets[i], crossing, 0.5) << "click " << i;
    }
}

} // namespace
} // namespace kelvora
