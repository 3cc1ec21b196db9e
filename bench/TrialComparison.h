#pragma once

#include <chrono>
#include <vector>

#include "Bracket.h"
#include "Statistics.h"

namespace kelvora::bench {

// What the injector and the observer knew of one trial, each moment with the bounds it lies in.
struct ObservedTrial {
    e2e::Bracket leftPress;
    e2e::Sighting discAppeared;
    e2e::Bracket leftRelease;
    e2e::Bracket rightPress;
};

// The program's own figures of that trial, from its table.
struct RecordedTrial {
    double stimulusMs = 0;
    double secondButtonMs = 0;
};

// One trial's figure and the widest of the observer's brackets it rests on.
struct Sample {
    double valueMs = 0;
    std::chrono::nanoseconds widestBracket{};
};

struct TrialSamples {
    // Recorded second-button time minus the release-to-right-press interval.
    Sample secondButtonError;
    // Recorded stimulus time minus the interval from the disc's appearance to the release.
    Sample stimulusOffset;
    // The disc's appearance minus the left press minus the drawn delay.
    Sample onsetLateness;
};

// An injected event counts at its bracket's before end, the disc's appearance halfway between the
// looks.
TrialSamples CompareTrial(const ObservedTrial& observed, const RecordedTrial& recorded,
                          std::chrono::milliseconds delay);

struct FilteredSummary {
    Summary summary;
    // Samples left out because a bracket they rest on was as wide as the limit or wider.
    std::size_t leftOut = 0;
};

FilteredSummary SummariseNarrow(const std::vector<Sample>& samples, std::chrono::nanoseconds limit);

} // namespace kelvora::bench
