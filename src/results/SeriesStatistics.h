#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace kelvora {

// What a list of times says at a glance. A figure that a list cannot give is empty: all of
// them for no values, the standard deviation for a single one.
struct SeriesStatistics {
    std::size_t Count = 0;
    std::optional<double> Mean;
    std::optional<double> Median;
    // Sample standard deviation, with n - 1 in the denominator.
    std::optional<double> StandardDeviation;
    std::optional<double> Minimum;
    std::optional<double> Maximum;
};

SeriesStatistics DescribeSeries(std::span<const double> values);

} // namespace kelvora
