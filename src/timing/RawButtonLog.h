#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "timing/EventStamp.h"

namespace kelvora {

enum class ButtonTransition { Press, Release };

// A button event as the display server numbers it: 1 left, 2 middle, 3 right, after the user's
// button mapping.
struct ButtonEventKey {
    std::uint8_t Button = 0;
    ButtonTransition Transition = ButtonTransition::Press;
    ServerMilliseconds ServerTime = 0;

    bool operator==(const ButtonEventKey&) const = default;
};

// A raw button event and the moment our input thread read it off the connection.
struct RawButtonArrival {
    ButtonEventKey Key;
    std::chrono::nanoseconds Arrival{};
};

// The button a raw event's physical number stands for under the server's pointer mapping
// (entry i maps button i + 1); zero for a button the mapping switches off.
std::uint8_t MapPhysicalButton(std::uint8_t physical, std::span<const std::uint8_t> mapping);

// The last raw button events, written by the input thread and taken by the event handler.
class RawButtonLog {
public:
    // More than a burst of clicks between two handler runs can bring.
    static constexpr std::size_t Capacity = 32;

    void Add(const RawButtonArrival& event);
    // The arrival of the oldest event not taken yet with this key; taken from the log, so that a
    // second event with the same key in the same millisecond gets its own arrival.
    std::optional<std::chrono::nanoseconds> Take(const ButtonEventKey& key);

private:
    struct Slot {
        RawButtonArrival Event;
        bool Taken = true;
    };

    std::mutex mutex_;
    std::array<Slot, Capacity> slots_{};
    // Where the next event goes; it counts up without end, the slot is its remainder.
    std::size_t next_ = 0;
};

} // namespace kelvora
