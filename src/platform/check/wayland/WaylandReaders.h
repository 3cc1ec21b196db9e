#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

#include "timing/check/TimingMeasurements.h"

struct wl_display;
struct wl_surface;

namespace kelvora {

struct WaylandReading {
    WaylandCompositorFacts Compositor;
    std::optional<std::vector<FrameReport>> Frames;
};

// The compositor at the other end of the display's connection: its name, its presentation clock
// and, given the window's surface, its reports of up to the given number of commits of one
// unchanged pixel, each sent once the one before was answered, until the time limit.
WaylandReading ReadWaylandCompositor(wl_display* display, wl_surface* surface, int frames,
                                     std::chrono::milliseconds limit,
                                     const std::atomic<bool>& cancelled);

// Under XWayland: the compositor of $WAYLAND_DISPLAY through a connection of our own; none when
// it cannot be reached. Its reports are not asked for: no window of ours is its client.
std::optional<WaylandCompositorFacts> ReadXWaylandCompositor();

} // namespace kelvora
