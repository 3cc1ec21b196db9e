#include "TrialComparison.h"

#include <algorithm>

namespace kelvora::bench {
namespace {

double Milliseconds(std::chrono::nanoseconds duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The later moment minus the earlier, from their midpoints.
Sample Interval(const e2e::Bracket& from, const e2e::Bracket& to) {
    return {Milliseconds(to.Midpoint() - from.Midpoint()), std::max(from.Width(), to.Width())};
}

} // namespace

TrialSamples CompareTrial(const ObservedTrial& observed, const RecordedTrial& recorded,
                          std::chrono::milliseconds delay) {
    Sample secondButton = Interval(observed.leftRelease, observed.rightPress);
    secondButton.valueMs = recorded.secondButtonMs - secondButton.valueMs;
    Sample stimulus = Interval(observed.discAppeared, observed.leftRelease);
    stimulus.valueMs = recorded.stimulusMs - stimulus.valueMs;
    Sample onset = Interval(observed.leftPress, observed.discAppeared);
    onset.valueMs -= Milliseconds(delay);
    return {secondButton, stimulus, onset};
}

FilteredSummary SummariseNarrow(const std::vector<Sample>& samples,
                                std::chrono::nanoseconds limit) {
    std::vector<double> kept;
    for (const Sample& sample : samples) {
        if (sample.widestBracket < limit) {
            kept.push_back(sample.valueMs);
        }
    }
    return {Summarise(kept), samples.size() - kept.size()};
}

} // namespace kelvora::bench
