/*
 * Sorts its own copy of the samples and reads the figures off by rank; no samples give an all-zero
 * summary.
 */
#include "Statistics.h"

#include <algorithm>
#include <cmath>

namespace kelvora::bench {
namespace {

double NearestRank(const std::vector<double>& sorted, double percent) {
    const auto rank =
        static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(sorted.size())));
    // Ranks count from 1: for 10 samples, 95 percent gives ceil(9.5) = 10, index 9.
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

Summary Summarise(std::vector<double> samples) {
    if (samples.empty()) {
        return {};
    }
    std::sort(samples.begin(), samples.end());
    return {samples.size(), NearestRank(samples, 50), NearestRank(samples, 95),
            NearestRank(samples, 99), samples.back()};
}

} // namespace kelvora::bench
