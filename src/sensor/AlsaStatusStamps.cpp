/*
 * Works out which frame of the recording a status stands for, and when. Place passes a stamp on
 * only if it moves forward from the last one, then keeps it for the next comparison. After an
 * overrun, Restarted has to run before Place sees the new stream, since the link's time begins
 * again there.
 */
#include "sensor/AlsaStatusStamps.h"

#include <algorithm>
#include <cmath>

namespace kelvora {

AlsaStatusStamps::AlsaStatusStamps(FrameTiming timing, double sampleRate)
    : timing(timing), sampleRate(sampleRate) {}

std::optional<FrameStamp> AlsaStatusStamps::Candidate(const AlsaStatus& status,
                                                      std::int64_t framesRead) const {
    if (timing == FrameTiming::HardwareStamps) {
        if (status.LinkReadAt <= std::chrono::nanoseconds::zero() ||
            status.LinkTime < std::chrono::nanoseconds::zero()) {
            return std::nullopt;
        }
        // In doubles: an hour's nanoseconds times the rate would overflow 64 bits.
        const double linkFrames =
            std::chrono::duration<double>(status.LinkTime).count() * sampleRate;
        return FrameStamp{startFrame + std::llround(linkFrames), status.LinkReadAt};
    }
    if (status.SystemTime <= std::chrono::nanoseconds::zero() || status.Delay < 0) {
        return std::nullopt;
    }
    // With 4800 frames read and 240 waiting, the status's time belongs to frame 5040.
    return FrameStamp{framesRead + status.Delay, status.SystemTime};
}

std::optional<FrameStamp> AlsaStatusStamps::Place(const AlsaStatus& status,
                                                  std::int64_t framesRead) {
    const std::optional<FrameStamp> stamp = Candidate(status, framesRead);
    // The time has to grow, while the frame may stay the same but not go back.
    if (!stamp || (last && (stamp->Time <= last->Time || stamp->Frame < last->Frame))) {
        return std::nullopt;
    }
    last = stamp;
    return stamp;
}

std::int64_t AlsaStatusStamps::Restarted(const AlsaStatus& status, std::int64_t restartFrame,
                                         std::int64_t framesRead) {
    // The link's time counts from the new start.
    startFrame = restartFrame;
    const std::optional<FrameStamp> first = Candidate(status, framesRead);
    if (!last || !first || first->Time <= last->Time) {
        return 0;
    }
    const double elapsedFrames =
        std::chrono::duration<double>(first->Time - last->Time).count() * sampleRate;
    // At 48000 Hz, 1 s between stamps holds 48000 frames; if the positions moved by 40000, 8000
    // were lost.
    const std::int64_t lost =
        std::max<std::int64_t>(0, std::llround(elapsedFrames) - (first->Frame - last->Frame));
    // Without this, the link's later stamps would fall short by the frames filled in.
    startFrame += lost;
    return lost;
}

} // namespace kelvora
