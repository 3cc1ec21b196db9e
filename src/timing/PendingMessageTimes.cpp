/*
 * Holds the latest time of each button's press and release until the matching event claims it.
 * Record turns a window message into a button and transition by table, Take is given that pair
 * directly, and both reach the shared array through Slot. Nothing here locks, so calls on one
 * object must not overlap between threads.
 */
#include "timing/PendingMessageTimes.h"

#include <cstddef>
#include <utility>

namespace kelvora {

namespace {

struct MessageButton {
    std::uint32_t Message;
    std::uint8_t Button;
    ButtonTransition Transition;
};

constexpr std::array<MessageButton, 9> MessageButtons{{
    {mouse_messages::LeftDown, 1, ButtonTransition::Press},
    {mouse_messages::LeftUp, 1, ButtonTransition::Release},
    {mouse_messages::LeftDoubleClick, 1, ButtonTransition::Press},
    {mouse_messages::RightDown, 3, ButtonTransition::Press},
    {mouse_messages::RightUp, 3, ButtonTransition::Release},
    {mouse_messages::RightDoubleClick, 3, ButtonTransition::Press},
    {mouse_messages::MiddleDown, 2, ButtonTransition::Press},
    {mouse_messages::MiddleUp, 2, ButtonTransition::Release},
    {mouse_messages::MiddleDoubleClick, 2, ButtonTransition::Press},
}};

std::optional<std::size_t> Slot(std::uint8_t button, ButtonTransition transition) {
    if (button < 1 || button > 3) {
        return std::nullopt;
    }
    // Press comes before release for each button: a left press gives 0, a right release (3 - 1) *
    // 2 + 1 = 5, the array's last index.
    return (button - 1U) * 2U + (transition == ButtonTransition::Release ? 1U : 0U);
}

} // namespace

void PendingMessageTimes::Record(std::uint32_t message, ServerMilliseconds time) {
    for (const MessageButton& entry : MessageButtons) {
        if (entry.Message == message) {
            times_[*Slot(entry.Button, entry.Transition)] = time;
            return;
        }
    }
}

std::optional<ServerMilliseconds> PendingMessageTimes::Take(std::uint8_t button,
                                                            ButtonTransition transition) {
    const std::optional<std::size_t> slot = Slot(button, transition);
    if (!slot) {
        return std::nullopt;
    }
    // Emptying the slot keeps an old time from being paired with a later event.
    return std::exchange(times_[*slot], std::nullopt);
}

} // namespace kelvora
