/*
 * Take locks and leaves the work to TakeLocked, which a capture's Stop calls with the mutex
 * already held.
 */
#include "platform/audio/SharedRecordingCapture.h"

#include <utility>

namespace kelvora {

AudioRecording SharedRecordingCapture::Take() {
    const std::scoped_lock lock(mutex);
    return TakeLocked();
}

std::optional<std::string> SharedRecordingCapture::Failure() const {
    const std::scoped_lock lock(mutex);
    return failure;
}

AudioRecording SharedRecordingCapture::TakeLocked() {
    AudioRecording taken = std::move(recording);
    // Keeps the path, so later samples still have their rate.
    recording = {taken.Path, {}, {}, 0};
    return taken;
}

} // namespace kelvora
