#include "platform/FineTimerPeriod.h"

#include <windows.h>

#include <timeapi.h>

namespace kelvora {

namespace {

constexpr UINT PeriodMs = 1;

} // namespace

FineTimerPeriod::FineTimerPeriod() : inForce_(timeBeginPeriod(PeriodMs) == TIMERR_NOERROR) {}

FineTimerPeriod::~FineTimerPeriod() {
    // Only a granted request may be ended: each end must match a begin.
    if (inForce_) {
        timeEndPeriod(PeriodMs);
    }
}

} // namespace kelvora
