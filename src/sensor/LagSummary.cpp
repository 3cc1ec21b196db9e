/*
 * Splits the matches into found lags and missed events, then describes the found lags in
 * milliseconds. Missed events count but do not enter the statistics.
 */
#include "sensor/LagSummary.h"

#include <chrono>
#include <vector>

#include "timing/check/FrameStatistics.h"

namespace kelvora {

LagSummary SummariseLags(const OnsetMatches& matches) {
    LagSummary summary;
    summary.Unexpected = matches.Unexpected;
    std::vector<std::chrono::nanoseconds> lags;
    for (const auto& lag : matches.Lags) {
        if (lag) {
            lags.push_back(*lag);
        } else {
            ++summary.Missed;
        }
    }
    summary.Found = lags.size();
    std::vector<double> milliseconds;
    milliseconds.reserve(lags.size());
    for (const std::chrono::nanoseconds lag : lags) {
        milliseconds.push_back(std::chrono::duration<double, std::milli>(lag).count());
    }
    summary.Milliseconds = DescribeSeries(milliseconds);
    // Without a found lag there is no percentile to take, so P99Milliseconds stays empty rather
    // than reading as zero.
    if (!lags.empty()) {
        summary.P99Milliseconds =
            std::chrono::duration<double, std::milli>(Percentile(lags, 99)).count();
    }
    return summary;
}

} // namespace kelvora
