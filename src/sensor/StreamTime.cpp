/*
 * Turns the counts in a stream's report into times on the monotonic clock and into stream frames.
 * StreamDelay joins the graph's delay with the converter's backlog; CapturedAt takes that sum from
 * the cycle's moment, PlayedAt adds it, and both hand on its empty result.
 */
#include "sensor/StreamTime.h"

#include <cmath>

namespace kelvora {

std::optional<std::chrono::nanoseconds> StreamDelay(const StreamTimeReport& report) {
    if (report.RateDenom == 0) {
        return std::nullopt;
    }
    // In doubles: a day's ticks times a billion would overflow 64 bits.
    double seconds = static_cast<double>(report.Delay) * static_cast<double>(report.RateNum) /
                     static_cast<double>(report.RateDenom);
    // Without a stream rate the backlog is left out. With a tick of 1/48000 s, a delay of 480 and
    // 240 frames buffered at 48000, 0.01 s + 0.005 s gives 15,000,000 ns.
    if (report.StreamRate > 0) {
        seconds += static_cast<double>(report.Buffered) / report.StreamRate;
    }
    return std::chrono::nanoseconds(std::llround(seconds * 1e9));
}

std::optional<std::chrono::nanoseconds> CapturedAt(const StreamTimeReport& report) {
    const std::optional<std::chrono::nanoseconds> delay = StreamDelay(report);
    if (!delay) {
        return std::nullopt;
    }
    return report.Now - *delay;
}

std::optional<std::chrono::nanoseconds> PlayedAt(const StreamTimeReport& report) {
    const std::optional<std::chrono::nanoseconds> delay = StreamDelay(report);
    if (!delay) {
        return std::nullopt;
    }
    return report.Now + *delay;
}

std::optional<double> StreamFramesOf(std::int64_t ticks, const StreamTimeReport& report) {
    if (report.RateDenom == 0 || report.StreamRate <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(ticks) * static_cast<double>(report.RateNum) * report.StreamRate /
           static_cast<double>(report.RateDenom);
}

} // namespace kelvora
