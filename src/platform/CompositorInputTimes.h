#pragma once

#include <chrono>
#include <optional>

#include "platform/MotionArrivalSource.h"
#include "timing/RawButtonLog.h"

namespace kelvora {

// A Wayland compositor's own times of button events, finer than the millisecond the toolkit
// passes on, and where it can, of the pointer's motion while the timing check asks.
class CompositorInputTimes : public MotionArrivalSource {
public:
    ~CompositorInputTimes() override = default;

    // The compositor's time of this button event, on its own clock; taken once.
    virtual std::optional<std::chrono::nanoseconds> Take(const ButtonEventKey& key) = 0;
};

} // namespace kelvora
