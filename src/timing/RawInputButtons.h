#pragma once

#include <cstdint>
#include <vector>

#include "timing/RawButtonLog.h"

namespace kelvora {

// The button bits of a raw mouse report (RAWMOUSE's usButtonFlags), as Windows numbers them.
namespace raw_mouse_buttons {
inline constexpr std::uint16_t LeftDown = 0x0001;
inline constexpr std::uint16_t LeftUp = 0x0002;
inline constexpr std::uint16_t RightDown = 0x0004;
inline constexpr std::uint16_t RightUp = 0x0008;
inline constexpr std::uint16_t MiddleDown = 0x0010;
inline constexpr std::uint16_t MiddleUp = 0x0020;
} // namespace raw_mouse_buttons

// The button events one raw report carries, keyed as the window's mouse messages of the same
// input are: the message's time, and the buttons numbered as ButtonEventKey has them after the
// user's choice of swapped buttons, which raw reports ignore.
std::vector<ButtonEventKey> RawButtonEvents(std::uint16_t buttonFlags, bool buttonsSwapped,
                                            ServerMilliseconds messageTime);

} // namespace kelvora
