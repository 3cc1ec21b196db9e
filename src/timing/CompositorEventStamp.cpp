/*
 * Judges which clock a compositor's input time follows and brings it onto the monotonic one. Both
 * the millisecond and the nanosecond checks compare the event with clock readings from its handler
 * and reject times too far from them.
 */
#include "timing/CompositorEventStamp.h"

namespace kelvora {

bool CompositorTimeFollowsOurClock(ServerMilliseconds eventTime,
                                   std::chrono::nanoseconds handlerTime) {
    const std::chrono::nanoseconds unwrapped = UnwrapServerTime(eventTime, handlerTime);
    return unwrapped <= handlerTime + ServerClockTolerance &&
           unwrapped + LongestInputWait >= handlerTime;
}

namespace {

bool WithinTheLongestWait(std::chrono::nanoseconds eventTime, std::chrono::nanoseconds now) {
    return eventTime <= now && eventTime + LongestInputWait >= now;
}

} // namespace

std::chrono::nanoseconds DecodeInputTimestamp(std::uint32_t secondsHigh, std::uint32_t secondsLow,
                                              std::uint32_t nanoseconds) {
    // Widened to 64 bits before the shift, since shifting a 32-bit value by 32 is undefined.
    const auto seconds = (static_cast<std::int64_t>(secondsHigh) << 32U) | secondsLow;
    return std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds);
}

std::uint8_t ButtonOfLinuxCode(std::uint32_t code) {
    // BTN_LEFT, BTN_RIGHT and BTN_MIDDLE of linux/input-event-codes.h.
    switch (code) {
    case 0x110:
        return 1;
    case 0x111:
        return 3;
    case 0x112:
        return 2;
    default:
        return 0;
    }
}

std::optional<std::chrono::nanoseconds>
CompositorNanosecondsOnOurClock(std::chrono::nanoseconds eventTime, const HandlerClocks& now) {
    // The monotonic clock is tried first, so it wins should a time fit both.
    if (WithinTheLongestWait(eventTime, now.Monotonic)) {
        return eventTime;
    }
    if (WithinTheLongestWait(eventTime, now.Realtime)) {
        // With readings of 1000 s real time and 50 s monotonic, an event at 999.99 s lands at
        // 49.99 s.
        return eventTime - now.Realtime + now.Monotonic;
    }
    return std::nullopt;
}

} // namespace kelvora
