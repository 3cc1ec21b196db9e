#pragma once

#include <cstdint>

namespace kelvora {

// A moment as the local wall clock showed it, with the clock's offset from UTC.
struct CivilTime {
    int Year = 1970;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int UtcOffsetMinutes = 0;
};

} // namespace kelvora
