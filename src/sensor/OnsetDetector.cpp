/*
 * Derives a threshold from a quiet recording and then scans samples for crossings of it. The
 * detector alternates between two states: unarmed, it counts quiet frames until the hold-off is
 * reached; armed, it takes the next crossing as an onset and disarms. This state, the frame count
 * and the previous deviation carry over between calls of Feed, so blocks must come in stream order
 * and without gaps.
 */
#include "sensor/OnsetDetector.h"

#include <algorithm>
#include <cmath>

namespace kelvora {

OnsetThreshold ThresholdFromQuiet(std::span<const float> quiet, const OnsetRule& rule) {
    OnsetThreshold threshold;
    threshold.Level = rule.MinimumLevel;
    if (quiet.empty()) {
        return threshold;
    }
    const auto count = static_cast<double>(quiet.size());
    double mean = 0;
    for (const float sample : quiet) {
        mean += sample / count;
    }
    double squares = 0;
    for (const float sample : quiet) {
        squares += (sample - mean) * (sample - mean);
        threshold.QuietClipped = threshold.QuietClipped || std::abs(sample) >= ClippingLevel;
    }
    threshold.Baseline = mean;
    // With a multiple of 8, a standard deviation of 0.001 and a minimum of 0.005 the level is
    // 0.008; a deviation of 0.0001 would leave it at 0.005.
    threshold.Level = std::max(rule.MinimumLevel, rule.NoiseMultiple * std::sqrt(squares / count));
    return threshold;
}

// A hold-off of 50 ms at 48000 Hz is 2400 frames. At least one frame is required, so the very
// first sample cannot be an onset and always has a predecessor.
OnsetDetector::OnsetDetector(const OnsetThreshold& threshold, const OnsetRule& rule,
                             double sampleRate)
    : threshold(threshold), keepsDirection(rule.KeepsDirection),
      holdOffFrames(std::max<std::int64_t>(
          1, std::llround(std::chrono::duration<double>(rule.HoldOff).count() * sampleRate))) {}

void OnsetDetector::Feed(std::span<const float> samples) {
    for (const float sample : samples) {
        const double signedDeviation = sample - threshold.Baseline;
        const double distance = std::abs(signedDeviation);
        largestDeviation = std::max(largestDeviation, distance);
        if (std::abs(sample) >= ClippingLevel) {
            ++clippedSamples;
        }
        // Measured the way the onset is looked for: along the kept direction, or either way.
        const double deviation = direction != 0 ? direction * signedDeviation : distance;
        if (armed && deviation >= threshold.Level) {
            const double rise = deviation - previousDeviation;
            const double fraction =
                previousDeviation < threshold.Level && rise > 0
                    ? std::clamp((threshold.Level - previousDeviation) / rise, 0.0, 1.0)
                    : 1.0;
            // With a level of 0.1, a previous deviation of 0.05 and a present one of 0.25, the
            // fraction is 0.25 and the onset lies a quarter frame after the previous sample.
            onsets.push_back(static_cast<double>(frame - 1) + fraction);
            armed = false;
            quietFrames = 0;
            if (keepsDirection && direction == 0) {
                direction = signedDeviation > 0 ? 1 : -1;
            }
        } else if (!armed) {
            // One sample at or over the level starts the count again. With a kept direction, a
            // swing the other way is negative and counts as quiet.
            quietFrames = deviation < threshold.Level ? quietFrames + 1 : 0;
            armed = quietFrames >= holdOffFrames;
        }
        // Measured as the next sample will be, once an onset has set the direction.
        previousDeviation = direction != 0 ? direction * signedDeviation : distance;
        ++frame;
    }
}

} // namespace kelvora
