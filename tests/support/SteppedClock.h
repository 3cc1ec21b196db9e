#pragma once

#include <chrono>
#include <cstdint>

#include "clock/Clock.h"

// Time moves only when a test steps it, so that a run gives the same times every time.
class SteppedClock final : public kelvora::Clock {
public:
    std::chrono::nanoseconds Now() const override { return now; }
    std::uint64_t TickCountMs() const override {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    void Advance(std::chrono::microseconds step) { now += step; }

private:
    std::chrono::nanoseconds now{std::chrono::hours(1)};
};
