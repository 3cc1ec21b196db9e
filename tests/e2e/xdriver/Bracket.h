#pragma once

#include <chrono>

namespace kelvora::e2e {

// Monotonic readings just before a request left for the X server and just after its answer came
// back: whatever the server did for the request happened in between. A waiting server takes a
// request at once, while the answer waits until the sender gets a CPU again, often behind the
// program the request woke; so the server's moment lies near the before end.
struct Bracket {
    std::chrono::nanoseconds before{};
    std::chrono::nanoseconds after{};

    std::chrono::nanoseconds Width() const { return after - before; }
};

// Two looks at the screen around a change: the last that missed it and the first that saw it.
// The change happened after the first of them read the screen and no later than the second did.
struct Sighting {
    Bracket lastMiss;
    Bracket firstHit;

    // Everything the looks allow.
    Bracket Bounds() const { return {lastMiss.before, firstHit.after}; }
    // Halfway between the two reads, each taken at its request.
    std::chrono::nanoseconds Estimate() const {
        return lastMiss.before + (firstHit.before - lastMiss.before) / 2;
    }
};

} // namespace kelvora::e2e
