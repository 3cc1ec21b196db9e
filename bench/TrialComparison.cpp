/*
 * Sets the program's recorded figures against the observed moments of the same trial, then
 * summarises many such differences. CompareTrial turns each observation into an estimate with its
 * bounds, and each Sample carries the wider of its two brackets along. SummariseNarrow later uses
 * that width to drop samples too uncertain to count.
 */
#include "TrialComparison.h"

#include <algorithm>

namespace kelvora::bench {
namespace {

double Milliseconds(std::chrono::nanoseconds duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Moment {
    std::chrono::nanoseconds estimate;
    e2e::Bracket bounds;
};

Moment Injected(const e2e::Bracket& bracket) {
    return {bracket.before, bracket};
}

Moment Seen(const e2e::Sighting& sighting) {
    return {sighting.Estimate(), sighting.Bounds()};
}

// The later moment minus the earlier.
Sample Interval(const Moment& from, const Moment& to) {
    // The wider bracket stands for both ends; the widths are not added.
    return {Milliseconds(to.estimate - from.estimate),
            std::max(from.bounds.Width(), to.bounds.Width())};
}

} // namespace

TrialSamples CompareTrial(const ObservedTrial& observed, const RecordedTrial& recorded,
                          std::chrono::milliseconds delay) {
    const Moment pressed = Injected(observed.leftPress);
    const Moment appeared = Seen(observed.discAppeared);
    const Moment released = Injected(observed.leftRelease);
    Sample secondButton = Interval(released, Injected(observed.rightPress));
    // Only the value is replaced, so the bracket width stays: 312 ms recorded against 310 ms
    // observed gives +2.
    secondButton.valueMs = recorded.secondButtonMs - secondButton.valueMs;
    Sample stimulus = Interval(appeared, released);
    stimulus.valueMs = recorded.stimulusMs - stimulus.valueMs;
    Sample onset = Interval(pressed, appeared);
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
    // When nothing is kept, the summary is all zeros and leftOut equals the number of samples.
    return {Summarise(kept), samples.size() - kept.size()};
}

} // namespace kelvora::bench
