/*
 * Places audio frames in time by fitting a line through frame and time stamps. The fit yields an
 * origin and a duration per frame, TimeOf evaluates that line for a given frame, and the fit
 * itself uses TimeOf at the end to measure how far the stamps lie from it.
 */
#include "sensor/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace kelvora {

std::chrono::nanoseconds FrameClock::TimeOf(double frame) const {
    // Subtracting the origin first keeps the product small, so the double holds the nanoseconds
    // that a full uptime might lose.
    const double offset = (frame - static_cast<double>(OriginFrame)) * NanosecondsPerFrame;
    return OriginTime + std::chrono::nanoseconds(std::llround(offset));
}

std::optional<FrameClock> FitFrameClock(std::span<const FrameStamp> stamps, double nominalRate) {
    if (stamps.empty() || nominalRate <= 0) {
        return std::nullopt;
    }
    FrameClock clock;
    clock.OriginFrame = stamps.front().Frame;
    clock.OriginTime = stamps.front().Time;
    // At 48000 Hz this is about 20833.3 ns; it stands when there is only one stamp.
    clock.NanosecondsPerFrame = 1e9 / nominalRate;
    if (stamps.size() > 1) {
        // Centred sums, relative to the first stamp: the raw nanoseconds of a day's uptime
        // squared would leave nothing of the microseconds that matter.
        const auto count = static_cast<double>(stamps.size());
        double meanFrame = 0;
        double meanTime = 0;
        for (const FrameStamp& stamp : stamps) {
            meanFrame += static_cast<double>(stamp.Frame - clock.OriginFrame) / count;
            meanTime += static_cast<double>((stamp.Time - clock.OriginTime).count()) / count;
        }
        double frameSquares = 0;
        double products = 0;
        for (const FrameStamp& stamp : stamps) {
            const double frame = static_cast<double>(stamp.Frame - clock.OriginFrame) - meanFrame;
            const double time =
                static_cast<double>((stamp.Time - clock.OriginTime).count()) - meanTime;
            frameSquares += frame * frame;
            products += frame * time;
        }
        // Stamps that all name one frame, or time running backwards, place nothing.
        if (frameSquares <= 0 || products <= 0) {
            return std::nullopt;
        }
        clock.NanosecondsPerFrame = products / frameSquares;
        // Moves the origin from the first stamp onto the line, which passes through both means.
        // OriginFrame stays, so only the time is corrected.
        clock.OriginTime += std::chrono::nanoseconds(
            std::llround(meanTime - clock.NanosecondsPerFrame * meanFrame));
        // A fitted rate of 48004.8 Hz against a nominal 48000 gives 100 ppm; positive means the
        // card runs fast.
        clock.DriftPpm = (1e9 / clock.NanosecondsPerFrame / nominalRate - 1.0) * 1e6;
    }
    // With a single stamp the line passes through it and Scatter stays zero.
    for (const FrameStamp& stamp : stamps) {
        const auto distance = stamp.Time - clock.TimeOf(static_cast<double>(stamp.Frame));
        clock.Scatter = std::max(clock.Scatter, distance < distance.zero() ? -distance : distance);
    }
    return clock;
}

} // namespace kelvora
