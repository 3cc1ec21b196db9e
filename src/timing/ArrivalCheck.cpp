/*
 * Accepts an arrival time only if it fits both the server's millisecond and the handler's reading.
 */
#include "timing/ArrivalCheck.h"

namespace kelvora {

std::optional<std::chrono::nanoseconds>
CheckArrival(ServerMilliseconds serverTime, std::chrono::nanoseconds handlerTime,
             std::optional<std::chrono::nanoseconds> arrival) {
    const std::chrono::nanoseconds millisecondStart = UnwrapServerTime(serverTime, handlerTime);
    // The millisecond is half open: with a start of 5 ms, 5.4 ms passes and 6 ms does not.
    if (arrival && *arrival >= millisecondStart &&
        *arrival < millisecondStart + std::chrono::milliseconds(1) && *arrival <= handlerTime) {
        return arrival;
    }
    return std::nullopt;
}

} // namespace kelvora
