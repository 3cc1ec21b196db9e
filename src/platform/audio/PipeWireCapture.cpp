#include "platform/audio/PipeWireCapture.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include "sensor/StreamTime.h"

namespace kelvora {

namespace {

// What a sound card's input gives without resampling on most machines.
constexpr std::uint32_t RequestedRate = 48000;
// A short graph cycle: the stamps come once a cycle, and where a quantum changes while the
// check records, the graph's clock jumps by up to a cycle, which the stamps' scatter shows.
constexpr const char* RequestedLatency = "256/48000";
// Ten minutes of samples, more than any check records.
constexpr std::size_t ReservedFrames = std::size_t{RequestedRate} * 600;

void OnProcess(void* data) {
    static_cast<PipeWireCapture*>(data)->Process();
}

void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
    if (param == nullptr || id != SPA_PARAM_Format) {
        return;
    }
    spa_audio_info_raw info{};
    if (spa_format_audio_raw_parse(param, &info) >= 0) {
        static_cast<PipeWireCapture*>(data)->FormatChanged(info.rate, info.channels);
    }
}

void OnStateChanged(void* data, pw_stream_state /*old*/, pw_stream_state state, const char* error) {
    static_cast<PipeWireCapture*>(data)->StateChanged(
        state == PW_STREAM_STATE_STREAMING,
        state == PW_STREAM_STATE_ERROR ? (error != nullptr ? error : "") : nullptr);
}

pw_stream_events StreamEvents() {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = OnStateChanged;
    events.param_changed = OnParamChanged;
    events.process = OnProcess;
    return events;
}

const pw_stream_events Events = StreamEvents();

} // namespace

bool PipeWireAnswers() {
    pw_init(nullptr, nullptr);
    pw_loop* loop = pw_loop_new(nullptr);
    pw_context* context = loop != nullptr ? pw_context_new(loop, nullptr, 0) : nullptr;
    pw_core* core = context != nullptr ? pw_context_connect(context, nullptr, 0) : nullptr;
    const bool answered = core != nullptr;
    if (core != nullptr) {
        pw_core_disconnect(core);
    }
    if (context != nullptr) {
        pw_context_destroy(context);
    }
    if (loop != nullptr) {
        pw_loop_destroy(loop);
    }
    pw_deinit();
    return answered;
}

PipeWireCapture::PipeWireCapture() {
    pw_init(nullptr, nullptr);
    recording.Path = {"PipeWire default source", RequestedRate, FrameTiming::StreamTimes, 0,
                      std::nullopt};
}

PipeWireCapture::~PipeWireCapture() {
    Close();
    pw_deinit();
}

std::optional<std::string> PipeWireCapture::Start() {
    loop = pw_thread_loop_new("kelvora-audio", nullptr);
    if (loop == nullptr) {
        return "PipeWire could not start its thread";
    }
    pw_properties* properties = pw_properties_new(
        PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE,
        "Production", PW_KEY_APP_NAME, "Kelvora", PW_KEY_NODE_LATENCY, RequestedLatency, nullptr);
    stream = pw_stream_new_simple(pw_thread_loop_get_loop(loop), "Kelvora sensor check", properties,
                                  &Events, this);
    if (stream == nullptr) {
        Close();
        return "PipeWire did not open a stream: is the sound server running?";
    }
    // Address space only until written: the graph's thread then seldom waits for a copy.
    recording.Samples.reserve(ReservedFrames);
    std::array<std::uint8_t, 1024> podBuffer{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, podBuffer.data(), podBuffer.size());
    spa_audio_info_raw wanted{};
    wanted.format = SPA_AUDIO_FORMAT_F32;
    wanted.rate = RequestedRate;
    wanted.channels = 1;
    const spa_pod* format = spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &wanted);
    std::array<const spa_pod*, 1> parameters{format};
    // The buffers are taken on the graph's own thread, in the cycle that hands them over: a
    // process on the thread loop may run a cycle late and read the next cycle's times.
    const auto flags = static_cast<pw_stream_flags>(
        PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(stream, PW_DIRECTION_INPUT, PW_ID_ANY, flags, parameters.data(),
                          parameters.size()) < 0 ||
        pw_thread_loop_start(loop) < 0) {
        Close();
        return "PipeWire found no input to record";
    }
    return std::nullopt;
}

AudioRecording PipeWireCapture::Stop() {
    Close();
    const std::scoped_lock lock(mutex);
    AudioRecording taken = TakeLocked();
    frames = 0;
    lastTicks.reset();
    lastCount = 0;
    streamed = false;
    lastSample = 0;
    failure.reset();
    return taken;
}

void PipeWireCapture::StateChanged(bool streaming, const char* error) {
    const std::scoped_lock lock(mutex);
    if (error != nullptr) {
        failure = "PipeWire ended the recording: " + std::string(error);
    } else if (streamed && !streaming && !failure) {
        // A stream that has streamed pauses when its source goes away.
        failure = "the sound card's input went away";
    }
    streamed = streamed || streaming;
}

void PipeWireCapture::Close() {
    if (loop != nullptr) {
        pw_thread_loop_stop(loop);
    }
    if (stream != nullptr) {
        pw_stream_destroy(stream);
        stream = nullptr;
    }
    if (loop != nullptr) {
        pw_thread_loop_destroy(loop);
        loop = nullptr;
    }
}

void PipeWireCapture::FormatChanged(std::uint32_t rate, std::uint32_t channelCount) {
    const std::scoped_lock lock(mutex);
    recording.Path.SampleRate = rate;
    channels = channelCount > 0 ? channelCount : 1;
}

void PipeWireCapture::Process() {
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
    if (buffer == nullptr) {
        return;
    }
    pw_time time{};
    const bool timed = pw_stream_get_time_n(stream, &time, sizeof time) == 0 && time.now != 0;
    const std::scoped_lock lock(mutex);
    const StreamTimeReport report{std::chrono::nanoseconds(time.now),
                                  time.rate.num,
                                  time.rate.denom,
                                  time.delay,
                                  time.buffered,
                                  recording.Path.SampleRate};
    const std::optional<std::chrono::nanoseconds> captured =
        timed ? CapturedAt(report) : std::nullopt;
    if (timed && time.rate.num == 1 &&
        static_cast<double>(time.rate.denom) != recording.Path.SampleRate) {
        recording.Path.Resampled = true;
    }
    const spa_data& data = buffer->buffer->datas[0];
    if (data.data != nullptr && data.chunk != nullptr) {
        const auto* samples =
            static_cast<const float*>(data.data) + data.chunk->offset / sizeof(float);
        const std::uint32_t count = data.chunk->size / sizeof(float) / channels;
        std::uint32_t skipped = 0;
        if (captured) {
            // The graph's advance since the last buffer puts each buffer in its place: a cycle
            // the stream missed is filled with the last sample and counted, so that the frames
            // after it keep their times. Less than half a buffer either way is a resampling
            // converter's phase against the graph, which the stamps' line averages out.
            std::int64_t gap = 0;
            if (lastTicks) {
                gap = std::llround(
                          StreamFramesOf(static_cast<std::int64_t>(time.ticks - *lastTicks), report)
                              .value_or(static_cast<double>(lastCount))) -
                      lastCount;
            }
            const std::int64_t phase = count / 2;
            if (gap > phase && frames > 0) {
                recording.LostFrames += gap;
                recording.Samples.insert(recording.Samples.end(), static_cast<std::size_t>(gap),
                                         lastSample);
                frames += gap;
            }
            // The buffer's first frame is the next one in the recording, unless the stream
            // handed over frames it had already given.
            std::int64_t first = frames;
            if (gap < -phase) {
                skipped = static_cast<std::uint32_t>(std::clamp<std::int64_t>(-gap, 0, count));
                first = frames + gap;
            }
            // A resampling converter's first buffer falls short by what fills the converter:
            // the buffers after it say when their frames were taken.
            if (lastTicks) {
                recording.Stamps.push_back({first, *captured});
            }
            lastTicks = time.ticks;
            lastCount = count;
        }
        recording.Path.PeriodFrames = std::max<std::int64_t>(recording.Path.PeriodFrames, count);
        for (std::uint32_t i = skipped; i < count; ++i) {
            recording.Samples.push_back(samples[static_cast<std::size_t>(i) * channels]);
        }
        frames += count - skipped;
        if (count > skipped) {
            lastSample = samples[static_cast<std::size_t>(count - 1) * channels];
        }
    }
    pw_stream_queue_buffer(stream, buffer);
}

} // namespace kelvora
