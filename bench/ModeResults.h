#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <vector>

#include "OnsetSplit.h"
#include "TrialComparison.h"

namespace kelvora::bench {

enum class Mode { Classic, Precise };
constexpr std::array<Mode, 2> Modes{Mode::Classic, Mode::Precise};
constexpr std::array<const char*, 2> ModeNames{"classic", "precise"};

constexpr std::size_t Index(Mode mode) {
    return static_cast<std::size_t>(mode);
}

// A wider bracket leaves too much room for where the event really was.
constexpr auto BracketLimit = std::chrono::milliseconds(1);

// Everything measured in one timing mode.
struct ModeResults {
    std::vector<Sample> secondButtonError;
    std::vector<Sample> stimulusOffset;
    std::vector<Sample> onsetLateness;
    // Precise trials with a presentation reported before the disc was seen.
    std::vector<OnsetParts> onsets;
    // Precise trials with no presentation reported before the disc was seen.
    int unreportedFrames = 0;
    // Nested trials whose onset came from the compositor's presented stamp.
    std::vector<Sample> compositorOnsetLateness;
    std::vector<Sample> sightAfterCompositorStamp;
    std::vector<double> pressBracket;
    std::vector<double> appearanceBracket;
    std::vector<double> releaseBracket;
    std::vector<double> rightPressBracket;
    std::vector<double> startUps;
    std::vector<double> startUpFaults;
    std::vector<double> faultMicroseconds;
    std::vector<double> residentMb;
    std::vector<double> idleCpu;
};

using Results = std::array<ModeResults, 2>;

// One trial's comparison with the program's figures and the widths of the observer's brackets.
void AddTrial(const ObservedTrial& trial, const TrialSamples& samples, ModeResults& results);

} // namespace kelvora::bench
