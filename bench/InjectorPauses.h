#pragma once

#include <chrono>
#include <random>

namespace kelvora::bench {

// The injector's pauses in each trial, drawn in this order from the mode's own generator, so
// that both modes get the same ones.
std::chrono::milliseconds HoldBeforeRelease(std::mt19937& random);
std::chrono::milliseconds ReleaseToRightPress(std::mt19937& random);
std::chrono::milliseconds BetweenTrials(std::mt19937& random);

} // namespace kelvora::bench
