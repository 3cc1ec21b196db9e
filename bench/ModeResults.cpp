/*
 * Spreads one trial over seven vectors of ModeResults, one entry in each per call. The same index
 * therefore means the same trial in all seven, as long as nothing else appends to them. Bracket
 * widths are stored in milliseconds.
 */
#include "ModeResults.h"

#include "MonotonicClock.h"

namespace kelvora::bench {
namespace {

double WidthMs(const e2e::Bracket& bracket) {
    return e2e::ToMilliseconds(bracket.Width());
}

} // namespace

void AddTrial(const ObservedTrial& trial, const TrialSamples& samples, ModeResults& results) {
    results.secondButtonError.push_back(samples.secondButtonError);
    results.stimulusOffset.push_back(samples.stimulusOffset);
    results.onsetLateness.push_back(samples.onsetLateness);
    results.pressBracket.push_back(WidthMs(trial.leftPress));
    results.appearanceBracket.push_back(WidthMs(trial.discAppeared.Bounds()));
    results.releaseBracket.push_back(WidthMs(trial.leftRelease));
    results.rightPressBracket.push_back(WidthMs(trial.rightPress));
}

} // namespace kelvora::bench
