/*
 * Checks a stopwatch that adds up the time of separate runs, read from a clock handed to it. The
 * clock here moves only when a test advances it, so the expected times are exact and no test
 * sleeps. One test plays short scripts of operations and looks at the end state; the other starts
 * and stops runs at moments given by the caller.
 */
#include "clock/Stopwatch.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SteppedClock.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

enum class Op { Clear, Start, Stop, Wait };

// The wait has a default so that the other operations can be written without one.
struct Step {
    Op op;
    std::chrono::milliseconds wait{};
};

// The elapsed time and running state are those expected after the last step, not after each one.
struct StopwatchCase {
    const char* name;
    std::vector<Step> steps;
    std::chrono::milliseconds elapsed;
    bool running;
};

// Time counts only between a start and the next stop or clear. With runs of 5 and 2 ms around a
// pause of 3 ms the total is 7 ms, not 10.
TEST(Stopwatch, ClearStartStopElapsed) {
    const Step clear{Op::Clear};
    const Step start{Op::Start};
    const Step stop{Op::Stop};
    auto wait = [](std::chrono::milliseconds ms) {
        return Step{Op::Wait, ms};
    };
    const std::vector<StopwatchCase> cases{
        {"fresh", {}, 0ms, false},
        {"running counts the current run", {start, wait(5ms)}, 5ms, true},
        {"stop keeps the run", {start, wait(5ms), stop, wait(3ms)}, 5ms, false},
        {"runs accumulate", {start, wait(5ms), stop, wait(3ms), start, wait(2ms)}, 7ms, true},
        {"start while running changes nothing", {start, wait(5ms), start, wait(2ms)}, 7ms, true},
        {"stop while stopped changes nothing",
         {start, wait(5ms), stop, wait(1ms), stop, wait(4ms)},
         5ms,
         false},
        {"clear discards the current run", {start, wait(5ms), clear, wait(3ms)}, 0ms, false},
        {"clear then start begins afresh",
         {start, wait(5ms), stop, clear, start, wait(2ms)},
         2ms,
         true},
        {"stop after clear adds nothing", {start, wait(5ms), clear, stop, wait(1ms)}, 0ms, false},
    };
    for (const auto& c : cases) {
        // A fresh clock and stopwatch for each case keep time from carrying over into the next.
        SteppedClock clock;
        Stopwatch stopwatch(clock);
        for (const auto& step : c.steps) {
            switch (step.op) {
            case Op::Clear:
                stopwatch.Clear();
                break;
            case Op::Start:
                stopwatch.Start();
                break;
            case Op::Stop:
                stopwatch.Stop();
                break;
            case Op::Wait:
                clock.Advance(step.wait);
                break;
            }
        }
        // Elapsed gives seconds as a double, so the expected milliseconds are converted first.
        EXPECT_DOUBLE_EQ(stopwatch.Elapsed(), std::chrono::duration<double>(c.elapsed).count())
            << c.name;
        EXPECT_EQ(stopwatch.Running(), c.running) << c.name;
    }
}

// The first run goes from t0 - 4 ms to t0 + 3 ms, 7 ms in all, although the clock already stands
// at t0 + 10 ms when it is stopped. The second stop finds no run to end and adds nothing.
TEST(Stopwatch, RunsBetweenMomentsTakenElsewhere) {
    SteppedClock clock;
    Stopwatch stopwatch(clock);
    const auto t0 = clock.Now();
    stopwatch.Start(t0 - 4ms);
    // A second start, at a moment or on the clock, keeps the run's beginning.
    stopwatch.Start(t0);
    stopwatch.Start();
    EXPECT_DOUBLE_EQ(stopwatch.Elapsed(), 0.004);
    clock.Advance(10ms);
    stopwatch.Stop(t0 + 3ms);
    stopwatch.Stop(t0 + 9ms);
    EXPECT_DOUBLE_EQ(stopwatch.Elapsed(), 0.007);
    // These moments lie ahead of the clock, at t0 + 10 ms; only their difference of 1 ms is added,
    // making 8 ms.
    stopwatch.Start(t0 + 20ms);
    stopwatch.Stop(t0 + 21ms);
    EXPECT_DOUBLE_EQ(stopwatch.Elapsed(), 0.008);
    EXPECT_FALSE(stopwatch.Running());
}

} // namespace
} // namespace kelvora
