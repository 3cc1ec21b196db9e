#include <chrono>
#include <cstdint>

#include <windows.h>

#include <gtest/gtest.h>

#include "clock/Clock.h"

namespace kelvora {
namespace {

constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;

// A count of the performance counter in nanoseconds, rounded down, without overflowing on a
// counter that has run for weeks.
std::int64_t CountNanoseconds(std::int64_t count, std::int64_t frequency) {
    return count / frequency * NanosecondsPerSecond +
           count % frequency * NanosecondsPerSecond / frequency;
}

// The stopwatch's clock is mingw's steady clock, which reads QueryPerformanceCounter: each of
// its readings is one count of the counter, taken between a reading of the counter before and
// one after. A clock of its own timeline fails the bracket; a coarser one (the tick count, the
// system time) lags behind the reading before; a finer one falls between two counts.
TEST(SteadyClockOnWindows, IsOneCountOfThePerformanceCounter) {
    LARGE_INTEGER frequency{};
    ASSERT_NE(QueryPerformanceFrequency(&frequency), 0);
    const SteadyClock clock;
    for (int i = 0; i < 10'000; ++i) {
        LARGE_INTEGER before{};
        LARGE_INTEGER after{};
        QueryPerformanceCounter(&before);
        const std::int64_t steady = clock.Now().count();
        QueryPerformanceCounter(&after);
        bool oneCount = false;
        for (std::int64_t count = before.QuadPart; count <= after.QuadPart && !oneCount; ++count) {
            // The clock rounds a count to the nearest nanosecond; rounded down it is no more
            // than one below.
            const std::int64_t counted = CountNanoseconds(count, frequency.QuadPart);
            oneCount = steady == counted || steady == counted + 1;
        }
        ASSERT_TRUE(oneCount) << "steady " << steady << " ns, counter " << before.QuadPart << " to "
                              << after.QuadPart << " at " << frequency.QuadPart << " Hz";
    }
}

} // namespace
} // namespace kelvora
