#pragma once

#include <cstdint>
#include <vector>

#include "results/SeriesStatistics.h"

namespace kelvora {

// One row of the table as the figures see it.
struct TrialTimes {
    std::int32_t Trial = 0;
    double StimulusTimeMs = 0.0;
    double SecondButtonTimeMs = 0.0;
};

// The measurements of the current run as the results table holds them, in trial order, and the
// early releases since the run began.
class RunStatistics {
public:
    // A trial already held is replaced, as its table row would be; trials below 1 have no row.
    void Record(std::int32_t trial, double stimulusTimeMs, double secondButtonTimeMs);
    void CountEarlyRelease();
    // A new run: no measurements, no early releases.
    void Clear();

    const std::vector<TrialTimes>& Measurements() const { return measurements_; }
    std::int32_t EarlyReleases() const { return earlyReleases_; }
    SeriesStatistics Stimulus() const;
    SeriesStatistics SecondButton() const;

private:
    SeriesStatistics Describe(double TrialTimes::*time) const;

    std::vector<TrialTimes> measurements_;
    std::int32_t earlyReleases_ = 0;
};

} // namespace kelvora
