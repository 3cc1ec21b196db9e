#pragma once

#include <chrono>
#include <cstdint>

namespace kelvora::test {

// A frame at 60 Hz, as simulated servers and compositors give it.
inline constexpr std::chrono::nanoseconds SixtyHertzFrame{16'666'667};
// The X server's and the compositors' millisecond event times wrap at 32 bits.
inline constexpr std::chrono::nanoseconds MillisecondTimeWrap =
    std::chrono::milliseconds(std::int64_t{1} << 32);

} // namespace kelvora::test
