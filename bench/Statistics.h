#pragma once

#include <string>
#include <vector>

namespace kelvora::bench {

struct Summary {
    std::size_t count = 0;
    double median = 0;
    double p95 = 0;
    double p99 = 0;
    double maximum = 0;
};

// Percentiles by the nearest-rank method, so every figure is one that was measured.
Summary Summarise(std::vector<double> samples);

} // namespace kelvora::bench
