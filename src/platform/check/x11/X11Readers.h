#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

#include "timing/check/TimingMeasurements.h"

namespace kelvora {

struct X11FrameReading {
    std::vector<FrameReport> Frames;
    std::optional<PresentMode> FullScreenPresent;
};

// On a connection of its own: one black full-screen present for its mode, then the server's
// reports of the next frames. None without Present.
std::optional<X11FrameReading> ReadX11Frames(int frames, std::chrono::milliseconds limit,
                                             const std::atomic<bool>& cancelled);

// Whether a compositor holds the selection of the display's screen.
std::optional<bool> ReadCompositorRunning();

std::optional<XServerFacts> ReadXServerFacts();

// The server's event time beside the monotonic clock's.
std::optional<ServerTimeSample> ReadServerTime();

} // namespace kelvora
