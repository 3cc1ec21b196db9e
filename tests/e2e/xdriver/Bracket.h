#pragma once

#include <chrono>

namespace kelvora::e2e {

// Monotonic readings just before a request left for the X server and just after its answer came
// back: whatever the server did for the request happened in between.
struct Bracket {
    std::chrono::nanoseconds before{};
    std::chrono::nanoseconds after{};

    std::chrono::nanoseconds Width() const { return after - before; }
    // The estimate of the server's moment when nothing tells which end it was nearer.
    std::chrono::nanoseconds Midpoint() const { return before + (after - before) / 2; }
};

} // namespace kelvora::e2e
