#include "results/SeriesStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace kelvora {

namespace {

// The middle value, or the mean of the two middle ones for an even count.
double MedianOf(std::vector<double> values) {
    const std::size_t middle = values.size() / 2;
    std::ranges::nth_element(values, values.begin() + static_cast<std::ptrdiff_t>(middle));
    const double upper = values[middle];
    if (values.size() % 2 != 0) {
        return upper;
    }
    const double lower =
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return lower + (upper - lower) / 2.0;
}

} // namespace

SeriesStatistics DescribeSeries(std::span<const double> values) {
    SeriesStatistics statistics;
    statistics.Count = values.size();
    if (values.empty()) {
        return statistics;
    }
    const auto count = static_cast<double>(values.size());
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / count;
    statistics.Mean = mean;
    statistics.Median = MedianOf({values.begin(), values.end()});
    const auto [minimum, maximum] = std::ranges::minmax_element(values);
    statistics.Minimum = *minimum;
    statistics.Maximum = *maximum;
    if (values.size() > 1) {
        // Two passes: squares of deviations, not of raw times, keep the digits that matter.
        double squares = 0.0;
        for (const double value : values) {
            squares += (value - mean) * (value - mean);
        }
        statistics.StandardDeviation = std::sqrt(squares / (count - 1.0));
    }
    return statistics;
}

} // namespace kelvora
