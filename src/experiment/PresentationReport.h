#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace kelvora {

// How a trial's onset was taken.
enum class OnsetSource {
    // The display server's report of the frame that showed the circle.
    PresentedFrame,
    // The clock read after painting the circle and a round trip to the display server.
    Fallback,
    // The clock read on the 20 ms tick that made the circle visible.
    ClassicPoll,
};

// What a presenter tells about the frame that showed the circle. The frame's fields are known
// only with PresentedFrame.
struct PresentationReport {
    // On the engine's clock.
    std::chrono::nanoseconds Onset{};
    OnsetSource Source = OnsetSource::Fallback;
    // The display's frame counter at that frame.
    std::optional<std::uint64_t> FrameCounter;
    // The server's own stamp of the frame, in microseconds of the monotonic clock.
    std::optional<std::chrono::microseconds> FrameStamp;
    // The frame came later than the one asked for.
    std::optional<bool> FrameMissed;
    // The picture was copied to the screen rather than flipped.
    std::optional<bool> Copied;
};

// The report of an onset that no frame report confirms.
inline PresentationReport OnsetWithoutFrame(std::chrono::nanoseconds onset, OnsetSource source) {
    PresentationReport report;
    report.Onset = onset;
    report.Source = source;
    return report;
}

} // namespace kelvora
