#pragma once

#include <chrono>
#include <cstdint>

namespace kelvora {

// An input event's server time: whole milliseconds of the monotonic clock, cut to 32 bits.
using ServerMilliseconds = std::uint32_t;

// How a response's moment was taken.
enum class ResponseStampSource {
    HandlerClock,
    ServerTimeFused,
    InputThread,
    // A Wayland compositor's nanosecond time of the event.
    CompositorNanoseconds
};

// The server time as a point of the monotonic clock: the one of its 2^32 ms aliases nearest to
// the handler's reading of that clock.
std::chrono::nanoseconds UnwrapServerTime(ServerMilliseconds serverTime,
                                          std::chrono::nanoseconds handlerTime);

// The moment of an input event. It happened within the server's millisecond and before its
// handler ran: the handler's reading when that lies inside the millisecond, the millisecond's end
// when the handler ran later, the handler's reading when the server's clock runs ahead of ours.
std::chrono::nanoseconds FuseEventStamp(ServerMilliseconds serverTime,
                                        std::chrono::nanoseconds handlerTime);

inline constexpr std::chrono::milliseconds ServerClockTolerance{2};

// Whether a server time taken between two readings of our clock agrees with it: within the
// tolerance of the interval the two readings span.
bool ServerClockAgrees(ServerMilliseconds serverTime, std::chrono::nanoseconds before,
                       std::chrono::nanoseconds after);

// A server time taken between two readings of our clock.
struct ServerTimeSample {
    ServerMilliseconds Server = 0;
    std::chrono::nanoseconds Before{};
    std::chrono::nanoseconds After{};
};

// How far the server's clock runs ahead of ours, and how far that figure may be off.
struct ServerClockOffset {
    // The middle of the server's millisecond less the middle of our two readings.
    std::chrono::nanoseconds Offset{};
    // Half the server's millisecond and half the span of our readings.
    std::chrono::nanoseconds Uncertainty{};
};

ServerClockOffset MeasureServerClockOffset(const ServerTimeSample& sample);

} // namespace kelvora
