/*
 * Keeps the latest raw button arrivals in a ring guarded by a mutex, so that one thread can store
 * them and another can claim each of them once by its key.
 */
#include "timing/RawButtonLog.h"

namespace kelvora {

std::uint8_t MapPhysicalButton(std::uint8_t physical, std::span<const std::uint8_t> mapping) {
    // Keeps the index below within the mapping: zero has no entry, and a number past the end is
    // returned unchanged.
    if (physical == 0 || physical > mapping.size()) {
        return physical;
    }
    return mapping[physical - 1U];
}

void RawButtonLog::Add(const RawButtonArrival& event) {
    const std::lock_guard lock(mutex_);
    // A full ring overwrites its oldest slot, whether or not that event was taken.
    slots_[next_ % Capacity] = {event, false};
    ++next_;
}

std::optional<std::chrono::nanoseconds> RawButtonLog::Take(const ButtonEventKey& key) {
    const std::lock_guard lock(mutex_);
    const std::size_t held = next_ < Capacity ? next_ : Capacity;
    for (std::size_t age = held; age > 0; --age) {
        // Starts at the oldest slot held: with next_ at 40 the first one looked at is (40 - 32) %
        // 32 = 8, the slot Add would overwrite next.
        Slot& slot = slots_[(next_ - age) % Capacity];
        if (!slot.Taken && slot.Event.Key == key) {
            slot.Taken = true;
            return slot.Event.Arrival;
        }
    }
    return std::nullopt;
}

} // namespace kelvora
