#pragma once

#include <optional>
#include <string>

#include "timing/InputThreadPriority.h"

namespace kelvora {

// Which parts of precise timing the platform gives.
struct PreciseTimingParts {
    // The display reports when a frame with the disc was shown.
    bool FrameOnset = false;
    // Input events carry a server time that agrees with our clock.
    bool EventStamps = false;
    // A thread of our own stamps raw button events on arrival; none when it does not run. On
    // Windows, whose message times are another clock, it runs without event stamps.
    std::optional<InputThreadPriority> InputThread;
    // The Wayland compositor sends each input event's time in nanoseconds.
    bool CompositorNanoseconds = false;
    // The compositor answers for its frames with times it makes up (Wine's): the onset falls back.
    bool FrameTimesMadeUp = false;

    bool operator==(const PreciseTimingParts&) const = default;
};

// The one-line status of the Options page.
std::string PreciseTimingStatusText(bool enabled, const PreciseTimingParts& parts);

} // namespace kelvora
