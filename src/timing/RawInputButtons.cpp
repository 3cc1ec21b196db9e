/*
 * Turns the flag bits of one raw mouse report into event keys by walking a fixed table of bits, so
 * a report in which several buttons changed gives several keys, all with the same message time.
 */
#include "timing/RawInputButtons.h"

#include <array>

namespace kelvora {

namespace {

struct ButtonBit {
    std::uint16_t Flag;
    std::uint8_t Physical;
    ButtonTransition Transition;
};

constexpr std::array<ButtonBit, 6> ButtonBits{{
    {raw_mouse_buttons::LeftDown, 1, ButtonTransition::Press},
    {raw_mouse_buttons::LeftUp, 1, ButtonTransition::Release},
    {raw_mouse_buttons::RightDown, 3, ButtonTransition::Press},
    {raw_mouse_buttons::RightUp, 3, ButtonTransition::Release},
    {raw_mouse_buttons::MiddleDown, 2, ButtonTransition::Press},
    {raw_mouse_buttons::MiddleUp, 2, ButtonTransition::Release},
}};

// Physical 1 becomes 3, 3 becomes 1, and the middle button stays 2.
constexpr std::array<std::uint8_t, 3> SwappedMapping{3, 2, 1};

} // namespace

std::vector<ButtonEventKey> RawButtonEvents(std::uint16_t buttonFlags, bool buttonsSwapped,
                                            ServerMilliseconds messageTime) {
    std::vector<ButtonEventKey> events;
    // Keys come in table order: flags 0x0005 give a left press, then a right press.
    for (const ButtonBit& bit : ButtonBits) {
        if ((buttonFlags & bit.Flag) == 0) {
            continue;
        }
        const std::uint8_t button =
            buttonsSwapped ? MapPhysicalButton(bit.Physical, SwappedMapping) : bit.Physical;
        events.push_back({button, bit.Transition, messageTime});
    }
    return events;
}

} // namespace kelvora
