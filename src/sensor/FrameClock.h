#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace kelvora {

// The audio system's word on when one frame was captured: its number since the stream began
// and the monotonic time of its capture (an ALSA hardware timestamp, a PipeWire stream time).
struct FrameStamp {
    std::int64_t Frame = 0;
    std::chrono::nanoseconds Time{};
};

// Frames on the monotonic clock: the line through the stamps of a run, so that the sound card's
// crystal, which runs a little fast or slow against the computer's, does not shift the late
// frames of a long recording.
struct FrameClock {
    std::int64_t OriginFrame = 0;
    std::chrono::nanoseconds OriginTime{};
    double NanosecondsPerFrame = 0;
    // The card's rate against its nominal one, in parts per million; none from a single stamp.
    std::optional<double> DriftPpm;
    // The largest distance of a stamp from the line: how far the stamps themselves scatter.
    std::chrono::nanoseconds Scatter{};

    // A frame may be fractional: an onset found between two samples.
    [[nodiscard]] std::chrono::nanoseconds TimeOf(double frame) const;
};

// None without stamps, or from stamps that all name one frame or run backwards. A single stamp
// keeps the nominal rate; two or more give the least-squares line.
std::optional<FrameClock> FitFrameClock(std::span<const FrameStamp> stamps, double nominalRate);

} // namespace kelvora
