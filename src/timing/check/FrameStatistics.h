#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// The field's limits of a frame rhythm's spread: steady at or below the first, poor above the
// second, which every onset then carries as error.
constexpr double SteadyFrameSdMs = 0.2;
constexpr double UnsteadyFrameSdMs = 1.0;

struct FrameStatistics {
    double PeriodMs = 0;
    double SdMs = 0;
    std::int64_t Intervals = 0;
    std::int64_t Missed = 0;
};

// Period and jitter of the frame reports; none with fewer than 50 plausible intervals. An
// interval spanning several counts is split evenly; intervals outside 4-40 ms per frame are
// dropped as stalls of the reader, not of the display.
std::optional<FrameStatistics> AnalyseFrames(const std::vector<FrameReport>& frames);

// Nearest-rank percentile, 0 < percent <= 100; the values need not be sorted.
std::chrono::nanoseconds Percentile(std::vector<std::chrono::nanoseconds> values, double percent);

} // namespace kelvora
