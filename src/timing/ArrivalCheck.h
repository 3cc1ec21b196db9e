#pragma once

#include <chrono>
#include <optional>

#include "timing/EventStamp.h"

namespace kelvora {

// The input thread's arrival of a button event that the server stamped at serverTime and whose
// handler read our clock at handlerTime, when it can stand for the event: inside the server's
// millisecond and not after the handler's reading. None else: the arrival belongs to another
// event or a clock that disagrees, or the handler's reading is the better bound.
std::optional<std::chrono::nanoseconds>
CheckArrival(ServerMilliseconds serverTime, std::chrono::nanoseconds handlerTime,
             std::optional<std::chrono::nanoseconds> arrival);

} // namespace kelvora
