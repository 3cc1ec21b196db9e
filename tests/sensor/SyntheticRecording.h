#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <span>
#include <vector>

namespace kelvora::test {

// A light sensor's input: each flash rises linearly from its start over RiseFrames (a step when
// zero), holds, and falls the same way; noise, an AC-coupled input's one-pole high pass and the
// converter's full scale act on the sum, as on a sound card.
struct LightShape {
    double Amplitude = 0.5;
    double RiseFrames = 0;
    double HoldFrames = 4800;
    double NoiseSd = 0;
    // Samples of the high pass's time constant; none when zero (a DC-coupled input).
    double HighPassFrames = 0;
    double Sign = 1;
};

// The frames from start, for length frames, that the signal holds.
template <typename Action>
void ForEachFrame(const std::vector<double>& signal, double start, double length, Action action) {
    const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(start)));
    const auto end = std::min(signal.size(), static_cast<std::size_t>(start + length + 2));
    for (std::size_t n = first; n < end; ++n) {
        action(n);
    }
}

inline double FlashLevel(double t, double start, const LightShape& shape) {
    const double since = t - start;
    if (since < 0) {
        return 0;
    }
    if (since < shape.RiseFrames) {
        return shape.Amplitude * since / shape.RiseFrames;
    }
    const double fall = since - shape.RiseFrames - shape.HoldFrames;
    if (fall < 0) {
        return shape.Amplitude;
    }
    if (fall < shape.RiseFrames) {
        return shape.Amplitude * (1 - fall / shape.RiseFrames);
    }
    return 0;
}

// Clamped to full scale, as the converter does.
inline std::vector<float> Converted(std::vector<double> signal, const LightShape& shape,
                                    unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, shape.NoiseSd > 0 ? shape.NoiseSd : 1);
    if (shape.HighPassFrames > 0) {
        const double keep = shape.HighPassFrames / (shape.HighPassFrames + 1);
        double previousIn = 0;
        double previousOut = 0;
        for (double& value : signal) {
            const double out = keep * (previousOut + value - previousIn);
            previousIn = value;
            previousOut = out;
            value = out;
        }
    }
    std::vector<float> samples;
    samples.reserve(signal.size());
    for (const double value : signal) {
        const double noisy = value + (shape.NoiseSd > 0 ? noise(random) : 0);
        samples.push_back(static_cast<float>(std::clamp(noisy, -1.0, 1.0)));
    }
    return samples;
}

inline std::vector<float> LightRecording(std::int64_t frames, std::span<const double> starts,
                                         const LightShape& shape, unsigned seed = 1) {
    std::vector<double> signal(static_cast<std::size_t>(frames), 0);
    const double length = 2 * shape.RiseFrames + shape.HoldFrames;
    for (const double start : starts) {
        ForEachFrame(signal, start, length, [&](std::size_t n) {
            signal[n] += shape.Sign * FlashLevel(static_cast<double>(n), start, shape);
        });
    }
    return Converted(std::move(signal), shape, seed);
}

// A button's click: a decaying tone that starts on a rising swing.
struct ClickShape {
    double Amplitude = 0.4;
    double FramesPerCycle = 12;
    double DecayFrames = 100;
    double NoiseSd = 0;
};

inline std::vector<float> ClickRecording(std::int64_t frames, std::span<const double> starts,
                                         const ClickShape& shape, unsigned seed = 1) {
    std::vector<double> signal(static_cast<std::size_t>(frames), 0);
    for (const double start : starts) {
        ForEachFrame(signal, start, 20 * shape.DecayFrames, [&](std::size_t n) {
            const double since = static_cast<double>(n) - start;
            signal[n] += shape.Amplitude *
                         std::sin(2 * std::numbers::pi * since / shape.FramesPerCycle) *
                         std::exp(-since / shape.DecayFrames);
        });
    }
    return Converted(std::move(signal), {.NoiseSd = shape.NoiseSd}, seed);
}

} // namespace kelvora::test
