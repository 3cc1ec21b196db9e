/*
 * Collects the compositor's nanosecond stamps for pointer events and hands them out by button
 * event or as a recording of motion. Bind finds the seat and the timestamps manager, gets a
 * pointer and subscribes to its stamps. From then on each stamp arrives as an event of its own:
 * Timestamp puts it in pending_, and the Motion or Button that follows takes it out and files it
 * in the matching log. Take and the two motion methods first dispatch what is waiting in the
 * queue, so the logs are up to date when they are used.
 */
#include "platform/wayland/PointerTimestamps.h"

#include <cstring>
#include <utility>

#include <wayland-client.h>

#include "input-timestamps-unstable-v1-client-protocol.h"
#include "timing/CompositorEventStamp.h"

namespace kelvora {

namespace {

// These empty handlers are needed because libwayland aborts when an event arrives whose listener
// entry is null.
void Ignore(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*serial*/,
            wl_surface* /*surface*/, wl_fixed_t /*x*/, wl_fixed_t /*y*/) {}
void IgnoreLeave(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*serial*/,
                 wl_surface* /*surface*/) {}
void IgnoreAxis(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/,
                std::uint32_t /*axis*/, wl_fixed_t /*value*/) {}
void IgnoreSeatName(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}

} // namespace

// Each step needs the answers to the one before: the first round trip brings the globals, and the
// second the capabilities of the seat bound during the first. On an early return the destructor
// releases whatever was bound by then, so a half-made object does not get out.
std::unique_ptr<PointerTimestamps> PointerTimestamps::Bind(wl_display* display) {
    std::unique_ptr<PointerTimestamps> bound(new PointerTimestamps);
    auto& b = *bound;
    static constexpr wl_registry_listener Listener{&Global, &GlobalRemoved};
    b.queue_ = PrivateEventQueue::Create(display, Listener, &b);
    if (b.queue_ == nullptr) {
        return nullptr;
    }
    // The globals, then the seat's capabilities, which bring our pointer.
    if (!b.RoundTrip() || b.seat_ == nullptr || b.manager_ == nullptr || !b.RoundTrip() ||
        b.pointer_ == nullptr) {
        return nullptr;
    }
    b.timestamps_ = zwp_input_timestamps_manager_v1_get_pointer_timestamps(b.manager_, b.pointer_);
    static constexpr zwp_input_timestamps_v1_listener TimestampListener{&Timestamp};
    zwp_input_timestamps_v1_add_listener(b.timestamps_, &TimestampListener, &b);
    // The last round trip sends the subscription and shows whether the connection still answers
    // after it.
    return b.RoundTrip() ? std::move(bound) : nullptr;
}

// Members may be null after a Bind that stopped half way. The proxies are destroyed here, before
// queue_ goes with the other members, because an event queue must outlive the proxies attached to
// it.
PointerTimestamps::~PointerTimestamps() {
    if (timestamps_ != nullptr) {
        zwp_input_timestamps_v1_destroy(timestamps_);
    }
    if (pointer_ != nullptr) {
        wl_pointer_destroy(pointer_);
    }
    if (manager_ != nullptr) {
        zwp_input_timestamps_manager_v1_destroy(manager_);
    }
    if (seat_ != nullptr) {
        wl_seat_destroy(seat_);
    }
}

bool PointerTimestamps::RoundTrip() {
    return queue_->RoundTrip();
}

// Button runs within the dispatch and fills the log, so without it an event that has been read but
// not yet handled would be missed. The key has to match in button, transition and millisecond
// time.
std::optional<std::chrono::nanoseconds> PointerTimestamps::Take(const ButtonEventKey& key) {
    queue_->DispatchPending();
    return log_.Take(key);
}

void PointerTimestamps::Global(void* data, wl_registry* registry, std::uint32_t name,
                               const char* interface, std::uint32_t /*version*/) {
    auto* self = static_cast<PointerTimestamps*>(data);
    // Only the first seat announced is used; if it has no pointer, Bind gives up even when a
    // second seat has one.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
        // The first version has all a button needs.
        self->seat_ =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        static constexpr wl_seat_listener Listener{.capabilities = &Capabilities,
                                                   .name = &IgnoreSeatName};
        // Added at once, so that the capabilities the seat sends after binding find their handler
        // in the next round trip.
        wl_seat_add_listener(self->seat_, &Listener, self);
    } else if (std::strcmp(interface, zwp_input_timestamps_manager_v1_interface.name) == 0 &&
               self->manager_ == nullptr) {
        self->manager_ = static_cast<zwp_input_timestamps_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_input_timestamps_manager_v1_interface, 1));
    }
}

void PointerTimestamps::GlobalRemoved(void* /*data*/, wl_registry* /*registry*/,
                                      std::uint32_t /*name*/) {}

void PointerTimestamps::Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto* self = static_cast<PointerTimestamps*>(data);
    // The event can come again when devices change; a pointer already made is kept and no second
    // one is created.
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) == 0U || self->pointer_ != nullptr) {
        return;
    }
    self->pointer_ = wl_seat_get_pointer(seat);
    static constexpr wl_pointer_listener Listener{.enter = &Ignore,
                                                  .leave = &IgnoreLeave,
                                                  .motion = &Motion,
                                                  .button = &Button,
                                                  .axis = &IgnoreAxis,
                                                  // A first-version pointer sends none of these.
                                                  .frame = nullptr,
                                                  .axis_source = nullptr,
                                                  .axis_stop = nullptr,
                                                  .axis_discrete = nullptr,
                                                  .axis_value120 = nullptr};
    wl_pointer_add_listener(self->pointer_, &Listener, self);
}

void PointerTimestamps::Timestamp(void* data, zwp_input_timestamps_v1* /*timestamps*/,
                                  std::uint32_t secondsHigh, std::uint32_t secondsLow,
                                  std::uint32_t nanoseconds) {
    // Only held here, since the stamp does not say which event it belongs to; the next motion or
    // button event decides that.
    static_cast<PointerTimestamps*>(data)->pending_ =
        DecodeInputTimestamp(secondsHigh, secondsLow, nanoseconds);
}

void PointerTimestamps::StartMotionArrivals() {
    // What came before the start is no part of the recording.
    queue_->DispatchPending();
    motion_.Start();
}

std::vector<std::chrono::nanoseconds> PointerTimestamps::StopMotionArrivals() {
    // Motion that was waiting in the queue before the stop still belongs to the recording, so it
    // is handled first.
    queue_->DispatchPending();
    return motion_.Stop();
}

void PointerTimestamps::Motion(void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/,
                               wl_fixed_t /*x*/, wl_fixed_t /*y*/) {
    auto* self = static_cast<PointerTimestamps*>(data);
    // Taking the stamp also clears it. Otherwise a later button event without a stamp of its own
    // would be filed under the time of this motion. Motion without a stamp is left out.
    if (const auto stamp = std::exchange(self->pending_, std::nullopt)) {
        self->motion_.Add(*stamp);
    }
}

void PointerTimestamps::Button(void* data, wl_pointer* /*pointer*/, std::uint32_t /*serial*/,
                               std::uint32_t time, std::uint32_t button, std::uint32_t state) {
    auto* self = static_cast<PointerTimestamps*>(data);
    const auto stamp = std::exchange(self->pending_, std::nullopt);
    // A button event that came without a stamp is not logged, so Take has no entry from it to
    // find.
    if (!stamp) {
        return;
    }
    // The key is built from what the event itself carries, including its millisecond time, so that
    // the toolkit's copy of the same event can be matched to this stamp.
    self->log_.Add({{ButtonOfLinuxCode(button),
                     state == WL_POINTER_BUTTON_STATE_PRESSED ? ButtonTransition::Press
                                                              : ButtonTransition::Release,
                     time},
                    *stamp});
}

} // namespace kelvora
