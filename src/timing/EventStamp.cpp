/*
 * Places 32-bit server milliseconds on the 64-bit monotonic clock and derives event moments and
 * clock offsets from them. The other functions all start from UnwrapServerTime, which needs a
 * local reading less than about 24.8 days away from the server time to pick the right alias.
 */
#include "timing/EventStamp.h"

namespace kelvora {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

milliseconds WholeMilliseconds(nanoseconds time) {
    return std::chrono::floor<milliseconds>(time);
}

} // namespace

nanoseconds UnwrapServerTime(ServerMilliseconds serverTime, nanoseconds handlerTime) {
    const milliseconds handlerMs = WholeMilliseconds(handlerTime);
    const auto handlerLow = static_cast<std::uint32_t>(handlerMs.count());
    // Unsigned subtraction wraps; read as signed, it is the shortest way round the 2^32 circle.
    const auto offset = static_cast<std::int32_t>(serverTime - handlerLow);
    return handlerMs + milliseconds(offset);
}

nanoseconds FuseEventStamp(ServerMilliseconds serverTime, nanoseconds handlerTime) {
    const nanoseconds millisecondStart = UnwrapServerTime(serverTime, handlerTime);
    const nanoseconds millisecondEnd = millisecondStart + milliseconds(1);
    // For a millisecond starting at 20 ms, a handler at 20.4 ms gives 20.4 and one at 23 ms gives
    // 21.
    return handlerTime < millisecondEnd ? handlerTime : millisecondEnd;
}

bool ServerClockAgrees(ServerMilliseconds serverTime, nanoseconds before, nanoseconds after) {
    const nanoseconds server = UnwrapServerTime(serverTime, after);
    // The server's millisecond covers [server, server + 1 ms).
    return server + milliseconds(1) >= before - ServerClockTolerance &&
           server <= after + ServerClockTolerance;
}

ServerClockOffset MeasureServerClockOffset(const ServerTimeSample& sample) {
    const nanoseconds middle = sample.Before + (sample.After - sample.Before) / 2;
    // Half a millisecond moves from the start to the middle of the server's millisecond. Readings
    // of 10.0 and 10.2 ms around server time 12 give an offset of 12.5 - 10.1 = 2.4 ms, uncertain
    // by 0.6 ms.
    const nanoseconds server = UnwrapServerTime(sample.Server, middle) + microseconds(500);
    return {server - middle, microseconds(500) + (sample.After - sample.Before) / 2};
}

} // namespace kelvora
