#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "sensor/AudioRecording.h"

namespace kelvora {

// A capture whose audio system's thread fills the recording while the program takes it: the
// recording and why the capture ended, under one lock.
class SharedRecordingCapture : public AudioCapture {
public:
    AudioRecording Take() final;
    std::optional<std::string> Failure() const final;

protected:
    // Hands over what was recorded and keeps recording on the same path; the lock held.
    AudioRecording TakeLocked();

    mutable std::mutex mutex;
    AudioRecording recording;
    std::optional<std::string> failure;
};

} // namespace kelvora
