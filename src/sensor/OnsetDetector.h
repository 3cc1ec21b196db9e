#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

namespace kelvora {

// How onsets are told from the quiet: the threshold sits NoiseMultiple standard deviations of
// the quiet recording away from its mean, and never closer than MinimumLevel of full scale, so
// that a perfectly silent input does not fire on its least bit. After an onset the input must
// stay below the threshold for HoldOff before the next one counts: a click rings and a
// light sensor's edge overshoots. The first onset needs that quiet too: one already under way
// when the recording began has no start.
struct OnsetRule {
    double NoiseMultiple = 0;
    double MinimumLevel = 0;
    std::chrono::microseconds HoldOff{};
    // A light sensor's input swings one way at the light and the other way when it goes dark
    // (a sound card's input is AC coupled): the direction of the first onset is kept. A click
    // swings both ways.
    bool KeepsDirection = false;
};

// Samples at or beyond this fraction of full scale are taken as clipped.
inline constexpr double ClippingLevel = 0.999;

struct OnsetThreshold {
    double Baseline = 0;
    // The distance from the baseline at which an onset is taken.
    double Level = 0;
    // The quiet recording reached full scale: the sensor or its gain is set so that the dark
    // already saturates it, and no onset can be trusted.
    bool QuietClipped = false;
};

// From a recording of the dark screen or of silence; none without samples.
OnsetThreshold ThresholdFromQuiet(std::span<const float> quiet, const OnsetRule& rule);

// Finds onsets in a stream of samples given block by block, in frames since the first sample.
// An onset is the first crossing of the threshold, placed between the two samples around it by
// linear interpolation: exact for a rise that spans samples, within one sample for a step.
class OnsetDetector {
public:
    OnsetDetector(const OnsetThreshold& threshold, const OnsetRule& rule, double sampleRate);

    void Feed(std::span<const float> samples);

    [[nodiscard]] const std::vector<double>& Onsets() const { return onsets; }
    [[nodiscard]] std::int64_t ClippedSamples() const { return clippedSamples; }
    // The farthest the input went from the baseline: whether a sensor that found nothing saw
    // anything at all.
    [[nodiscard]] double LargestDeviation() const { return largestDeviation; }

private:
    OnsetThreshold threshold;
    bool keepsDirection = false;
    std::int64_t holdOffFrames = 0;
    std::vector<double> onsets;
    std::int64_t frame = 0;
    std::int64_t clippedSamples = 0;
    double largestDeviation = 0;
    double previousDeviation = 0;
    // +1 or -1 once an onset has set it, when the rule keeps the direction; 0 before.
    int direction = 0;
    bool armed = false;
    std::int64_t quietFrames = 0;
};

} // namespace kelvora
