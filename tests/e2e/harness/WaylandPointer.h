#pragma once

#include <chrono>
#include <filesystem>

#include "Bracket.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace kelvora::e2e {

// A pointer device of our own in a wlroots compositor, as a mouse would be: its events carry
// monotonic milliseconds, as libinput's do.
class WaylandPointer {
public:
    // The compositor at this socket; throws when it offers no virtual pointer.
    explicit WaylandPointer(const std::filesystem::path& socket);
    ~WaylandPointer();
    WaylandPointer(const WaylandPointer&) = delete;
    WaylandPointer& operator=(const WaylandPointer&) = delete;

    void MoveTo(int x, int y, int screenWidth, int screenHeight);
    // Each returns readings before the event was sent and after the compositor answered a
    // request sent behind it: it handled the event in between.
    Bracket PressButton(unsigned button);
    Bracket ReleaseButton(unsigned button);
    // A press and its release in one frame each, sent together, as a quick click reaches the
    // compositor.
    Bracket ClickButton(unsigned button);

private:
    static void Global(void* data, wl_registry* registry, unsigned name, const char* interface,
                       unsigned version);
    static void GlobalRemoved(void* data, wl_registry* registry, unsigned name);
    Bracket SendButton(unsigned button, unsigned state);
    void QueueButton(unsigned button, unsigned state);
    Bracket RoundTripFrom(std::chrono::nanoseconds before);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
};

// Linux input codes of the mouse buttons.
inline constexpr unsigned LinuxLeftButton = 0x110;
inline constexpr unsigned LinuxRightButton = 0x111;

} // namespace kelvora::e2e
