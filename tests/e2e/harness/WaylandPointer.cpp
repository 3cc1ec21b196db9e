/*
 * Plays a mouse to a compositor over a Wayland connection of its own. The constructor finds the
 * seat and the virtual pointer manager through the registry's announcements and creates the device
 * from them. Moves and button changes are requests that wait in the connection's buffer, each
 * closed by a frame, until a round trip sends them and waits for the compositor. For buttons,
 * clock readings on both sides of that round trip become the returned bracket.
 */
#include "WaylandPointer.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include <wayland-client.h>

#include "MonotonicClock.h"
#include "virtual-pointer-client-protocol.h"

namespace kelvora::e2e {
namespace {

std::uint32_t MonotonicMilliseconds() {
    // Wayland's event times are 32-bit milliseconds, so the value wraps to 0 after about 49.7 days
    // on the clock.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(MonotonicNow()).count());
}

} // namespace

void WaylandPointer::Global(void* data, wl_registry* registry, unsigned name, const char* interface,
                            unsigned /*version*/) {
    auto* self = static_cast<WaylandPointer*>(data);
    // The first seat announced is kept; a further one is passed over.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
        self->seat_ =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        self->manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

// Does nothing, yet has to exist: libwayland aborts when an event meets a null entry in its
// listener.
void WaylandPointer::GlobalRemoved(void* /*data*/, wl_registry* /*registry*/, unsigned /*name*/) {}

WaylandPointer::WaylandPointer(const std::filesystem::path& socket)
    : display_(wl_display_connect(socket.c_str())) {
    if (display_ == nullptr) {
        throw std::runtime_error("cannot connect to the compositor at " + socket.string());
    }
    registry_ = wl_display_get_registry(display_);
    // Static because libwayland keeps the pointer to the listener instead of copying it.
    static constexpr wl_registry_listener Listener{&Global, &GlobalRemoved};
    wl_registry_add_listener(registry_, &Listener, this);
    // The registry's announcements are dispatched in here, so manager_ and seat_ can be set only
    // once this returns.
    wl_display_roundtrip(display_);
    if (manager_ == nullptr) {
        throw std::runtime_error("the compositor offers no virtual pointer");
    }
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, seat_);
    wl_display_roundtrip(display_);
}

WaylandPointer::~WaylandPointer() {
    if (pointer_ != nullptr) {
        zwlr_virtual_pointer_v1_destroy(pointer_);
    }
    if (manager_ != nullptr) {
        zwlr_virtual_pointer_manager_v1_destroy(manager_);
    }
    if (seat_ != nullptr) {
        wl_seat_destroy(seat_);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    // Disconnecting does not flush the buffer, so this sends the destroy requests first.
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
}

void WaylandPointer::MoveTo(int x, int y, int screenWidth, int screenHeight) {
    // The position counts as a fraction of the given size: x 640 of 1280 is halfway across.
    // Coordinates must not be negative, as the cast would turn -1 into 4294967295.
    zwlr_virtual_pointer_v1_motion_absolute(
        pointer_, MonotonicMilliseconds(), static_cast<std::uint32_t>(x),
        static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(screenWidth),
        static_cast<std::uint32_t>(screenHeight));
    zwlr_virtual_pointer_v1_frame(pointer_);
    wl_display_roundtrip(display_);
}

Bracket WaylandPointer::PressButton(unsigned button) {
    return SendButton(button, WL_POINTER_BUTTON_STATE_PRESSED);
}

Bracket WaylandPointer::ReleaseButton(unsigned button) {
    return SendButton(button, WL_POINTER_BUTTON_STATE_RELEASED);
}

// Both changes are queued before the single round trip, so one bracket spans press and release.
Bracket WaylandPointer::ClickButton(unsigned button) {
    const auto before = MonotonicNow();
    QueueButton(button, WL_POINTER_BUTTON_STATE_PRESSED);
    QueueButton(button, WL_POINTER_BUTTON_STATE_RELEASED);
    return RoundTripFrom(before);
}

Bracket WaylandPointer::SendButton(unsigned button, unsigned state) {
    const auto before = MonotonicNow();
    QueueButton(button, state);
    return RoundTripFrom(before);
}

void WaylandPointer::QueueButton(unsigned button, unsigned state) {
    zwlr_virtual_pointer_v1_button(pointer_, MonotonicMilliseconds(), button, state);
    zwlr_virtual_pointer_v1_frame(pointer_);
}

Bracket WaylandPointer::RoundTripFrom(std::chrono::nanoseconds before) {
    wl_display_roundtrip(display_);
    return {before, MonotonicNow()};
}

} // namespace kelvora::e2e
