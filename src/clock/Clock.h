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
    // Milliseconds of the monotonic clock since boot, used to re-seed the delay draw.
    virtual std::uint64_t TickCountMs() const = 0;
};

class SteadyClock final : public Clock {
public:
    std::chrono::nanoseconds Now() const override {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
    std::uint64_t TickCountMs() const override {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Now()).count());
    }
};

} // namespace kelvora
