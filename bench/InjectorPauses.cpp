/*
 * Draws pauses in whole milliseconds, uniformly, with both ends of the range possible. Each call
 * advances the caller's generator, so an added, dropped or moved call changes the pauses after it.
 */
#include "InjectorPauses.h"

namespace kelvora::bench {
namespace {

std::chrono::milliseconds RandomMs(std::mt19937& random, int low, int high) {
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(low, high)(random));
}

} // namespace

std::chrono::milliseconds HoldBeforeRelease(std::mt19937& random) {
    return RandomMs(random, 150, 400);
}

std::chrono::milliseconds ReleaseToRightPress(std::mt19937& random) {
    return RandomMs(random, 100, 300);
}

std::chrono::milliseconds BetweenTrials(std::mt19937& random) {
    return RandomMs(random, 50, 150);
}

} // namespace kelvora::bench
