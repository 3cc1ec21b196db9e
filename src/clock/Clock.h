#pragma once

#include <chrono>
#include <cstdint>

namespace kelvora {

// Time source of the stopwatches and of the random seed; tests step a fake one by hand.
class Clock {
public:
    virtual ~Clock() = default;
    // A monotonic time point of high resolution.
    virtual std::chrono::nanoseconds Now() const = 0;
    // Milliseconds since the system started, used to re-seed the delay draw.
    virtual std::uint64_t TickCountMs() const = 0;
};

// The system's millisecond tick count: Windows's own (GetTickCount64), elsewhere the monotonic
// clock, which counts from boot.
std::uint64_t SystemTickCountMs();

class SteadyClock final : public Clock {
public:
    std::chrono::nanoseconds Now() const override {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
    std::uint64_t TickCountMs() const override { return SystemTickCountMs(); }
};

} // namespace kelvora
