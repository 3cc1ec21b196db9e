#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "SyntheticRecording.h"
#include "sensor/AudioRecording.h"
#include "sensor/ChainCheckRule.h"

namespace kelvora::test {

// A light check as the sound card would record it: flashes at random moments a known lag after
// the onsets the program records, on a card whose clock runs driftPpm off the computer's and
// whose stamps arrive late by up to stampDelay.
struct SimulatedCheck {
    AudioRecording Recording;
    std::int64_t QuietFrames = 0;
    std::vector<std::chrono::nanoseconds> Recorded;
    // When the light crossed the threshold, on the monotonic clock.
    std::vector<std::chrono::nanoseconds> Crossings;
};

struct SimulatedSetUp {
    int Flashes = 200;
    double DriftPpm = 80;
    std::chrono::nanoseconds MonitorLag = std::chrono::microseconds(23400);
    FrameTiming Timing = FrameTiming::HardwareStamps;
    std::chrono::nanoseconds StampDelay{};
    std::chrono::nanoseconds Latency{};
    bool LatencyKnown = true;
    // The sensor saw the white page until just after the recording began.
    bool LitBeforeTheCheck = false;
    LightShape Shape{.Amplitude = 0.5, .RiseFrames = 24, .HoldFrames = 9600, .NoiseSd = 0.001};
    unsigned Seed = 11;
};

inline SimulatedCheck SimulateLightCheck(const SimulatedSetUp& setUp) {
    constexpr double NominalRate = 48000;
    constexpr std::int64_t Period = 256;
    const std::chrono::nanoseconds start = std::chrono::hours(30);
    const double rate = NominalRate * (1 + setUp.DriftPpm / 1e6);
    const auto frameOf = [&](std::chrono::nanoseconds time) {
        return static_cast<double>((time - start).count()) * 1e-9 * rate;
    };
    std::mt19937 random(setUp.Seed);
    std::uniform_int_distribution<std::int64_t> spacing(500'000'000, 900'000'000);
    std::uniform_int_distribution<std::int64_t> stampDelay(0, setUp.StampDelay.count());

    SimulatedCheck check;
    check.QuietFrames = 48000;
    std::vector<double> starts;
    auto light = start + std::chrono::seconds(1) + std::chrono::milliseconds(200);
    for (int i = 0; i < setUp.Flashes; ++i) {
        light += std::chrono::nanoseconds(spacing(random));
        check.Recorded.push_back(light - setUp.MonitorLag);
        starts.push_back(frameOf(light));
    }
    const auto frames = static_cast<std::int64_t>(frameOf(light)) + 48000;
    std::vector<double> shown = starts;
    if (setUp.LitBeforeTheCheck) {
        shown.push_back(2400 - setUp.Shape.HoldFrames - 2 * setUp.Shape.RiseFrames);
    }
    check.Recording.Samples = LightRecording(frames, shown, setUp.Shape, setUp.Seed);
    const OnsetRule& rule = RuleOf(ChainCheckKind::Light).Detection;
    const double level = std::max(rule.MinimumLevel, rule.NoiseMultiple * setUp.Shape.NoiseSd);
    for (const double s : starts) {
        const double crossing = s + setUp.Shape.RiseFrames * level / setUp.Shape.Amplitude;
        check.Crossings.push_back(start +
                                  std::chrono::nanoseconds(std::llround(crossing / rate * 1e9)));
    }
    AudioPath& path = check.Recording.Path;
    path = {"simulated", NominalRate, setUp.Timing, Period, std::nullopt};
    if (setUp.LatencyKnown) {
        path.Latency = setUp.Latency;
    }
    // Each stamp names the last frame of its period; the latency puts it later than the capture.
    for (std::int64_t frame = Period - 1; frame < frames; frame += Period) {
        const auto captured =
            start + std::chrono::nanoseconds(std::llround(static_cast<double>(frame) / rate * 1e9));
        check.Recording.Stamps.push_back(
            {frame, captured + setUp.Latency + std::chrono::nanoseconds(stampDelay(random))});
    }
    return check;
}

} // namespace kelvora::test
