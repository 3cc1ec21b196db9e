#pragma once

#include <chrono>

#include "timing/EventStamp.h"

namespace kelvora {

// Longer than an input event waits for a busy program; a time further back has another base.
inline constexpr std::chrono::seconds LongestInputWait{1};

// Whether a Wayland input event's millisecond time follows the monotonic clock, and may be fused
// as a server time. Its base is undefined; the common compositors take it from the monotonic
// clock. A time that lies where no monotonic reading can (after the handler's reading beyond the
// tolerance, or longer ago than an event waits) has another base.
bool CompositorTimeFollowsOurClock(ServerMilliseconds eventTime,
                                   std::chrono::nanoseconds handlerTime);

} // namespace kelvora
