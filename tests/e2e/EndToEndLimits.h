#pragma once

#include <chrono>

namespace kelvora::e2e {

// How long a test waits for the program: a test that passes waits far less, but a busy shared
// machine starts and draws windows slowly.
inline constexpr std::chrono::seconds DiscTimeout{15};
// The check gives itself 10 s; the rest is the machine starting and drawing its windows.
inline constexpr std::chrono::seconds CheckTimeout{30};
// A trial's line reaches the run file at once; a loaded machine may write it late.
inline constexpr std::chrono::seconds RowTimeout{10};
// Tries of a press under a compositor, which now and then loses the first.
inline constexpr int PressAttempts = 3;

// X servers and compositors time input events in whole milliseconds, and an injected event's
// time lies between the clock readings before and after its injection: a time the program takes
// from it lies inside that bracket widened by this much, however busy the machine.
inline constexpr std::chrono::milliseconds InputTimeResolution{1};

} // namespace kelvora::e2e
