#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sensor/FrameClock.h"

namespace kelvora {

// What the audio system's stamps of the frames stand for.
enum class FrameTiming {
    // The card's own position read at a hardware timestamp (ALSA's link timestamps on a hw:
    // device).
    HardwareStamps,
    // ALSA's status: the system's time of the driver's last position with the frames captured
    // and not yet read. A driver or plugin may move its position only once a period.
    StatusTimes,
    // The sound server's estimate of when its graph captured the frames (PipeWire).
    StreamTimes,
    // Nothing but the moment each buffer reached us: a frame is known only to within a period.
    ArrivalOnly,
};

struct AudioPath {
    // As the audio system names it.
    std::string Device;
    double SampleRate = 0;
    FrameTiming Timing = FrameTiming::ArrivalOnly;
    std::int64_t PeriodFrames = 0;
    // How long the converter and the driver hold a frame before the stamps' moment, when the
    // audio system says so; none when it cannot tell.
    std::optional<std::chrono::nanoseconds> Latency;
    // The sound server's graph runs at another rate than the stream, whose converter holds a few
    // frames more than the server counts.
    bool Resampled = false;
};

// One input channel, full scale at +-1, with the stamps that place its frames; frame 0 is the
// first sample.
struct AudioRecording {
    AudioPath Path;
    std::vector<float> Samples;
    std::vector<FrameStamp> Stamps;
    // Frames the audio system dropped on the way, filled in so that the later ones keep their
    // places.
    std::int64_t LostFrames = 0;
};

// The sound card's input, as the platform opens it.
class AudioCapture {
public:
    AudioCapture() = default;
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;
    AudioCapture(AudioCapture&&) = delete;
    AudioCapture& operator=(AudioCapture&&) = delete;
    virtual ~AudioCapture() = default;

    // Starts recording; why not, when the input cannot be opened.
    virtual std::optional<std::string> Start() = 0;
    // Stops and gives everything recorded since the start or the last Take.
    virtual AudioRecording Stop() = 0;
    // Gives what was recorded since the start or the last Take and records on: its samples follow
    // those taken before, its stamps count frames from the start. A capture that gives its
    // recording only when it stops gives nothing here, and a run's sensor takes it for silent.
    virtual AudioRecording Take() { return {}; }
    // Why the input stopped giving sound while it recorded (the device went away, the sound
    // server ended); none while it goes on, or where the capture cannot tell.
    virtual std::optional<std::string> Failure() const { return std::nullopt; }
};

} // namespace kelvora
