#pragma once

#include <cstddef>
#include <optional>

#include "results/SeriesStatistics.h"
#include "sensor/OnsetMatching.h"

namespace kelvora {

// The lags of a check in milliseconds, and how many events the sensor found and missed.
struct LagSummary {
    std::size_t Found = 0;
    std::size_t Missed = 0;
    std::size_t Unexpected = 0;
    SeriesStatistics Milliseconds;
    std::optional<double> P99Milliseconds;
};

LagSummary SummariseLags(const OnsetMatches& matches);

} // namespace kelvora
