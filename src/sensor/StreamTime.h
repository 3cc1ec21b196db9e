#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace kelvora {

// What a sound server says at the graph cycle that hands over one buffer (PipeWire's pw_time),
// read in the cycle itself: read later, it speaks of a later cycle than the buffer's.
struct StreamTimeReport {
    // The cycle's moment on the monotonic clock.
    std::chrono::nanoseconds Now{};
    // The graph's tick, in seconds: Delay counts in it.
    std::int64_t RateNum = 0;
    std::int64_t RateDenom = 0;
    // From the device to the stream or back, filters on the way included.
    std::int64_t Delay = 0;
    // Frames the stream's converter holds, in the stream's own rate.
    std::uint64_t Buffered = 0;
    double StreamRate = 0;
};

// How long a frame takes between the device and the buffer the cycle hands over; none when the
// report names no graph rate.
std::optional<std::chrono::nanoseconds> StreamDelay(const StreamTimeReport& report);

// When a capture's first frame in the buffer reached the device: the delay before the cycle.
std::optional<std::chrono::nanoseconds> CapturedAt(const StreamTimeReport& report);

// When a playback's first frame in the buffer filled during the cycle reaches the device: the
// delay after it.
std::optional<std::chrono::nanoseconds> PlayedAt(const StreamTimeReport& report);

// The graph's ticks since the stream's first buffer, in the stream's frames: a graph may run at
// another rate than the stream, whose converter resamples; none without a graph rate.
std::optional<double> StreamFramesOf(std::int64_t ticks, const StreamTimeReport& report);

} // namespace kelvora
