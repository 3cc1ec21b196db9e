#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "sensor/AudioRecording.h"
#include "sensor/FrameClock.h"

namespace kelvora {

// What ALSA's snd_pcm_status says after a read of a capture, its times on the monotonic clock
// (zero where the device gave none).
struct AlsaStatus {
    // When the driver last moved its position (htstamp); through a plugin, the status's own moment.
    std::chrono::nanoseconds SystemTime{};
    // Frames captured and not yet read at that moment, the driver's own buffering included.
    std::int64_t Delay = 0;
    // The link's position as time since the stream started (audio_htstamp, type link) and the
    // system's time at which the driver read it (driver_htstamp).
    std::chrono::nanoseconds LinkTime{};
    std::chrono::nanoseconds LinkReadAt{};
};

// Turns each status of one capture into the stamp of a frame, counted from the recording's
// first: with the link's position where the path's timing is the card's hardware stamps, else
// with the status's time and delay. A status whose time is zero, or not after the last stamp's,
// places nothing: a driver that has not yet moved, or a clock read out of order.
class AlsaStatusStamps {
public:
    AlsaStatusStamps(FrameTiming timing, double sampleRate);

    // framesRead: the frames of the recording read before this status.
    std::optional<FrameStamp> Place(const AlsaStatus& status, std::int64_t framesRead);
    // The stream started again after an overrun at the recording's frame restartFrame, and status
    // is its first, after framesRead: the frames lost since the last stamp, which the time between
    // holds beyond the frames between. The recording is to fill them before restartFrame, so that
    // the frames after keep their places; none without a stamp before, or from a status that
    // places nothing.
    std::int64_t Restarted(const AlsaStatus& status, std::int64_t restartFrame,
                           std::int64_t framesRead);

private:
    [[nodiscard]] std::optional<FrameStamp> Candidate(const AlsaStatus& status,
                                                      std::int64_t framesRead) const;

    FrameTiming timing;
    double sampleRate;
    std::int64_t startFrame = 0;
    std::optional<FrameStamp> last;
};

} // namespace kelvora
