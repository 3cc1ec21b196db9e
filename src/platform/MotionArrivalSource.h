#pragma once

#include <chrono>
#include <vector>

namespace kelvora {

// What can tell when the pointer's motion reports came, for the timing check's report rate. It
// keeps them only between a start and a stop; the defaults are those of a source that reads no
// motion, so that an input thread without it needs nothing of its own.
class MotionArrivalSource {
public:
    virtual ~MotionArrivalSource() = default;

    virtual bool ReadsMotion() const { return false; }
    // From now on each motion report's moment is kept, up to a bound.
    virtual void StartMotionArrivals() {}
    // What was kept since the start, oldest first; nothing is kept after.
    virtual std::vector<std::chrono::nanoseconds> StopMotionArrivals() { return {}; }
};

} // namespace kelvora
