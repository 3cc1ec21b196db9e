#pragma once

#include <chrono>
#include <ctime>

namespace kelvora::e2e {

// The program's stopwatches run on the same clock, so both sides of a comparison share one time
// base.
inline std::chrono::nanoseconds MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

inline double ToMilliseconds(std::chrono::nanoseconds duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

} // namespace kelvora::e2e
