#include "timing/CompositorEventStamp.h"

namespace kelvora {

bool CompositorTimeFollowsOurClock(ServerMilliseconds eventTime,
                                   std::chrono::nanoseconds handlerTime) {
    const std::chrono::nanoseconds unwrapped = UnwrapServerTime(eventTime, handlerTime);
    return unwrapped <= handlerTime + ServerClockTolerance &&
           unwrapped + LongestInputWait >= handlerTime;
}

} // namespace kelvora
