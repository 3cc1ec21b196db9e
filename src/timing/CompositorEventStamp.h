#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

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

// A compositor's nanosecond input time (zwp_input_timestamps_v1), split into halves of the
// seconds on the wire.
std::chrono::nanoseconds DecodeInputTimestamp(std::uint32_t secondsHigh, std::uint32_t secondsLow,
                                              std::uint32_t nanoseconds);

// The button of a Wayland pointer event's Linux code, numbered as the display server numbers it
// (1 left, 2 middle, 3 right); zero for the buttons the trials do not use.
std::uint8_t ButtonOfLinuxCode(std::uint32_t code);

// Readings of the clocks a compositor may stamp input with, taken together in the handler; the
// monotonic one is our clock.
struct HandlerClocks {
    std::chrono::nanoseconds Monotonic{};
    std::chrono::nanoseconds Realtime{};
};

// A compositor's nanosecond input time on our clock, or none. Its clock is left open as for the
// millisecond times: compositors pass on the kernel's monotonic stamps of input devices, and some
// stamp events themselves on the real-time clock (Weston in a window of an X server). A time no
// longer ago than an event waits on one of the two clocks is on that clock; the real-time one is
// carried over by the readings' offset, which holds unless the clock was set in that short wait.
std::optional<std::chrono::nanoseconds>
CompositorNanosecondsOnOurClock(std::chrono::nanoseconds eventTime, const HandlerClocks& now);

} // namespace kelvora
