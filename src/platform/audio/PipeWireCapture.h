#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/audio/SharedRecordingCapture.h"
#include "sensor/AudioRecording.h"

struct pw_thread_loop;
struct pw_stream;

namespace kelvora {

// One channel of PipeWire's default source, on the sound server's thread loop. Each buffer's
// first frame, at the graph's position, is stamped with the graph's monotonic time less the
// delay PipeWire reports from the device: the stream times. What PipeWire cannot say, the
// converter's own delay, is left unknown.
// Whether a PipeWire server takes a connection: where none does, the desktop holds no device.
bool PipeWireAnswers();

class PipeWireCapture final : public SharedRecordingCapture {
public:
    PipeWireCapture();
    ~PipeWireCapture() override;
    PipeWireCapture(const PipeWireCapture&) = delete;
    PipeWireCapture& operator=(const PipeWireCapture&) = delete;
    PipeWireCapture(PipeWireCapture&&) = delete;
    PipeWireCapture& operator=(PipeWireCapture&&) = delete;

    std::optional<std::string> Start() override;
    AudioRecording Stop() override;

    // The graph's thread hands each buffer here, in its cycle.
    void Process();
    void FormatChanged(std::uint32_t rate, std::uint32_t channels);
    void StateChanged(bool streaming, const char* error);

private:
    void Close();

    pw_thread_loop* loop = nullptr;
    pw_stream* stream = nullptr;
    bool streamed = false;
    // The last sample recorded, which fills a missed cycle after a Take has emptied the samples.
    float lastSample = 0;
    std::uint32_t channels = 1;
    std::int64_t frames = 0;
    // The graph's position at the last buffer, and the frames that buffer held.
    std::optional<std::uint64_t> lastTicks;
    std::int64_t lastCount = 0;
};

} // namespace kelvora
