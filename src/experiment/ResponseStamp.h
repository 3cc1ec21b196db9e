#pragma once

#include <chrono>

#include "timing/EventStamp.h"

namespace kelvora {

// The moment of a button event on the engine's clock, and how it was taken.
struct ResponseStamp {
    std::chrono::nanoseconds Moment{};
    ResponseStampSource Source = ResponseStampSource::HandlerClock;
};

} // namespace kelvora
