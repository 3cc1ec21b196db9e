/*
 * Derives the tick count from the steady clock, cut to whole milliseconds, so wall-clock changes
 * do not move it.
 */
#include "clock/Clock.h"

namespace kelvora {

std::uint64_t SystemTickCountMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace kelvora
