#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "sensor/AlsaStatusStamps.h"
#include "platform/audio/SharedRecordingCapture.h"
#include "sensor/AudioRecording.h"

struct _snd_pcm;

namespace kelvora {

// The first channel of an ALSA capture device, read on a thread of its own. After each read the
// status places the frames: the link's position at the driver's time where the device has a link
// timestamp (a hw: device that offers it), else the status's time with the frames not yet read.
class AlsaCapture final : public SharedRecordingCapture {
public:
    // device as ALSA names it: "default", "hw:1,0", "pipewire".
    explicit AlsaCapture(std::string device);
    ~AlsaCapture() override;
    AlsaCapture(const AlsaCapture&) = delete;
    AlsaCapture& operator=(const AlsaCapture&) = delete;
    AlsaCapture(AlsaCapture&&) = delete;
    AlsaCapture& operator=(AlsaCapture&&) = delete;

    std::optional<std::string> Start() override;
    AudioRecording Stop() override;

private:
    std::optional<std::string> Configure();
    void Read(const std::stop_token& stop);
    // Whether reading goes on after the error a read or wait gave.
    bool Recover(int error);
    void Append(const void* data, std::int64_t count);
    void Close();

    std::string device;
    _snd_pcm* pcm = nullptr;
    bool floatSamples = true;
    unsigned channels = 1;
    // The reader's own copy: a Take may move the recording's path while it reads.
    unsigned long period = 0;
    std::jthread reader;
    std::int64_t frames = 0;
    // Fills the frames an overrun lost, after a Take has emptied the samples too.
    float lastSample = 0;
    std::unique_ptr<AlsaStatusStamps> stamps;
};

} // namespace kelvora
