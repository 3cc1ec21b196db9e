#include "timing/MessageTimeArrival.h"

#include <cstdint>

namespace kelvora {

bool ReadWithinMessageTick(ServerMilliseconds messageTime, ServerMilliseconds tickAtArrival) {
    // Unsigned subtraction wraps; read as signed, it is the shortest way round the 2^32 circle.
    const std::chrono::milliseconds lag{static_cast<std::int32_t>(tickAtArrival - messageTime)};
    return lag >= -ServerClockTolerance && lag <= TickCountResolution + ServerClockTolerance;
}

std::optional<std::chrono::nanoseconds>
CheckMessageArrival(std::chrono::nanoseconds handlerTime,
                    std::optional<std::chrono::nanoseconds> arrival) {
    if (arrival && *arrival <= handlerTime) {
        return arrival;
    }
    return std::nullopt;
}

} // namespace kelvora
