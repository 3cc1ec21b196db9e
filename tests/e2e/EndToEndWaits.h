#pragma once

#include <chrono>

namespace kelvora::e2e {

// How long a test waits for the program: a test that passes waits far less, but a busy shared
// machine starts and draws windows slowly.
inline constexpr std::chrono::seconds DiscTimeout{15};
// The check gives itself 10 s; the rest is the machine starting and drawing its windows.
inline constexpr std::chrono::seconds CheckTimeout{30};

} // namespace kelvora::e2e
