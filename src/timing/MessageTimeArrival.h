#pragma once

#include <chrono>
#include <optional>

#include "timing/EventStamp.h"

namespace kelvora {

// Windows stamps an input message with its tick count (GetTickCount's whole milliseconds, cut
// to 32 bits), which moves only at the system timer's interrupt: by up to this much at a time.
inline constexpr std::chrono::milliseconds TickCountResolution{16};

// Whether the input thread read a raw report, with the tick count at tickAtArrival, inside the
// tick its message was stamped in or the next: the tick count is not our clock, so this is what
// ties the arrival to the message as the server's millisecond does on X11. A later reading
// tells of the thread's own delay, not of the event. The tolerance of the server's clock allows
// for a message time converted from another clock (Wine's from the X server's).
bool ReadWithinMessageTick(ServerMilliseconds messageTime, ServerMilliseconds tickAtArrival);

// The input thread's arrival of the message the handler read our clock for at handlerTime,
// when it can stand for the event: not after that reading. None else.
std::optional<std::chrono::nanoseconds>
CheckMessageArrival(std::chrono::nanoseconds handlerTime,
                    std::optional<std::chrono::nanoseconds> arrival);

} // namespace kelvora
