/*
 * Keeps one entry per trial in a vector sorted by trial number, next to a count of early releases.
 * Record upholds the order and the uniqueness; the figures are computed afresh from the vector on
 * each call.
 */
#include "results/RunStatistics.h"

#include <algorithm>

namespace kelvora {

void RunStatistics::Record(std::int32_t trial, double stimulusTimeMs, double secondButtonTimeMs) {
    if (trial < 1) {
        return;
    }
    const TrialTimes measurement{trial, stimulusTimeMs, secondButtonTimeMs};
    // Finds the first entry not below the new trial: with 1, 2 and 4 held, trial 3 goes in before
    // 4, while another 4 overwrites the old one.
    const auto place = std::ranges::lower_bound(measurements_, trial, {}, &TrialTimes::Trial);
    if (place != measurements_.end() && place->Trial == trial) {
        *place = measurement;
    } else {
        measurements_.insert(place, measurement);
    }
}

void RunStatistics::CountEarlyRelease() {
    ++earlyReleases_;
}

void RunStatistics::Clear() {
    measurements_.clear();
    earlyReleases_ = 0;
}

SeriesStatistics RunStatistics::Stimulus() const {
    return Describe(&TrialTimes::StimulusTimeMs);
}

SeriesStatistics RunStatistics::SecondButton() const {
    return Describe(&TrialTimes::SecondButtonTimeMs);
}

// The member pointer selects which of the two times is copied out.
SeriesStatistics RunStatistics::Describe(double TrialTimes::*time) const {
    std::vector<double> times;
    times.reserve(measurements_.size());
    for (const TrialTimes& measurement : measurements_) {
        times.push_back(measurement.*time);
    }
    return DescribeSeries(times);
}

} // namespace kelvora
