/*
 * Returns the system's 64-bit uptime count, free of the 49.7-day wrap.
 */
#include "clock/Clock.h"

#include <windows.h>

namespace kelvora {

std::uint64_t SystemTickCountMs() {
    return GetTickCount64();
}

} // namespace kelvora
