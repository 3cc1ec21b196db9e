#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "timing/RawButtonLog.h"

namespace kelvora {

// The button messages of a window procedure, as Windows numbers them.
namespace mouse_messages {
inline constexpr std::uint32_t LeftDown = 0x0201;
inline constexpr std::uint32_t LeftUp = 0x0202;
inline constexpr std::uint32_t LeftDoubleClick = 0x0203;
inline constexpr std::uint32_t RightDown = 0x0204;
inline constexpr std::uint32_t RightUp = 0x0205;
inline constexpr std::uint32_t RightDoubleClick = 0x0206;
inline constexpr std::uint32_t MiddleDown = 0x0207;
inline constexpr std::uint32_t MiddleUp = 0x0208;
inline constexpr std::uint32_t MiddleDoubleClick = 0x0209;
} // namespace mouse_messages

// The times of the window's button messages whose events the toolkit has not handed on yet.
// Qt stamps its mouse events on Windows with a clock of its own, so the message's time, which
// finds the message's raw report, is kept from the message itself.
class PendingMessageTimes {
public:
    // A button message and its time; other messages are no button events of the trials. A
    // double click's message is the press it is.
    void Record(std::uint32_t message, ServerMilliseconds time);
    // The time of the message whose event the toolkit hands on now, taken once. A button is
    // pressed again only after its release, so the latest message of a kind is the one.
    std::optional<ServerMilliseconds> Take(std::uint8_t button, ButtonTransition transition);

private:
    // Left, middle and right, each pressed and released.
    std::array<std::optional<ServerMilliseconds>, 6> times_{};
};

} // namespace kelvora
