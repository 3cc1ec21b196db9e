/*
 * Records from an ALSA input through a reader thread. Start opens the device, lets Configure
 * settle format, rate and timing, starts the stream and only then the thread. Read waits for a
 * period, reads it, asks for the stream's status and, under the inherited mutex, appends samples
 * and stamps; errors go through Recover, which restarts the stream or records the failure. The
 * running frame count ties stamps to samples and goes on across a Take. Stop ends the thread
 * before it hands over the recording.
 */
#include "platform/audio/AlsaCapture.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include <alsa/asoundlib.h>

namespace kelvora {

namespace {

// What a sound card's input gives without resampling on most machines.
constexpr unsigned RequestedRate = 48000;
// Short periods: the status, and so a stamp, comes once a read.
constexpr snd_pcm_uframes_t RequestedPeriod = 256;
// Four periods of 256 frames ask for a buffer of 1024, so the reader may lag about 21 ms at 48 kHz
// before an overrun.
constexpr unsigned RequestedPeriods = 4;
// How long a wait for a period lasts before the reader looks whether it is to stop.
constexpr int WaitMilliseconds = 100;
// Ten minutes of samples, more than any check records.
constexpr std::size_t ReservedFrames = std::size_t{RequestedRate} * 600;

std::chrono::nanoseconds Nanoseconds(const snd_htimestamp_t& time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

std::string Why(const char* what, int error) {
    return std::string(what) + ": " + snd_strerror(error);
}

// Owns the allocation, so that each early return in Configure frees it; a copy would free it
// twice.
struct HardwareParameters {
    HardwareParameters() { snd_pcm_hw_params_malloc(&params); }
    ~HardwareParameters() { snd_pcm_hw_params_free(params); }
    HardwareParameters(const HardwareParameters&) = delete;
    HardwareParameters& operator=(const HardwareParameters&) = delete;
    HardwareParameters(HardwareParameters&&) = delete;
    HardwareParameters& operator=(HardwareParameters&&) = delete;
    snd_pcm_hw_params_t* params = nullptr;
};

struct SoftwareParameters {
    SoftwareParameters() { snd_pcm_sw_params_malloc(&params); }
    ~SoftwareParameters() { snd_pcm_sw_params_free(params); }
    SoftwareParameters(const SoftwareParameters&) = delete;
    SoftwareParameters& operator=(const SoftwareParameters&) = delete;
    SoftwareParameters(SoftwareParameters&&) = delete;
    SoftwareParameters& operator=(SoftwareParameters&&) = delete;
    snd_pcm_sw_params_t* params = nullptr;
};

// Allocated once for the reader's loop and filled anew after each read.
struct Status {
    Status() { snd_pcm_status_malloc(&status); }
    ~Status() { snd_pcm_status_free(status); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Status(Status&&) = delete;
    Status& operator=(Status&&) = delete;
    snd_pcm_status_t* status = nullptr;
};

} // namespace

AlsaCapture::AlsaCapture(std::string device) : device(std::move(device)) {}

AlsaCapture::~AlsaCapture() {
    // The reader must end before the members go: stamps is declared after the thread, so it would
    // be destroyed first, while Read still used it.
    Close();
}

std::optional<std::string> AlsaCapture::Start() {
    // Non-blocking, so that the reader's waits end and it can stop even when no period comes.
    if (const int error =
            snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
        error < 0) {
        // Leaves Close nothing to close after a failed open.
        pcm = nullptr;
        return Why(("ALSA could not open the input " + device).c_str(), error);
    }
    if (std::optional<std::string> why = Configure()) {
        Close();
        return why;
    }
    recording.Samples.reserve(ReservedFrames);
    if (const int error = snd_pcm_start(pcm); error < 0) {
        Close();
        return Why(("ALSA could not start the input " + device).c_str(), error);
    }
    // Last, because Read uses the handle, period, channels, sample format and stamps without the
    // lock; from here on they stay as they are until the thread is joined.
    reader = std::jthread([this](const std::stop_token& stop) { Read(stop); });
    return std::nullopt;
}

std::optional<std::string> AlsaCapture::Configure() {
    const HardwareParameters hardware;
    snd_pcm_hw_params_t* hw = hardware.params;
    if (snd_pcm_hw_params_any(pcm, hw) < 0 ||
        snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0) {
        return "ALSA offers no interleaved capture on " + device;
    }
    // Float is tried first; a refusal leaves the choice open for 16-bit samples, which Append
    // scales.
    floatSamples = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_FLOAT) == 0;
    if (!floatSamples && snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) < 0) {
        return "the input " + device + " records neither float nor 16-bit samples";
    }
    unsigned rate = RequestedRate;
    period = RequestedPeriod;
    unsigned periods = RequestedPeriods;
    // Asks for mono but takes the nearest count: a stereo-only device sets this to 2, and Append
    // keeps the first channel.
    channels = 1;
    if (snd_pcm_hw_params_set_channels_near(pcm, hw, &channels) < 0 ||
        snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) < 0 ||
        snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr) < 0 ||
        snd_pcm_hw_params_set_periods_near(pcm, hw, &periods, nullptr) < 0) {
        return "the input " + device + " takes no mono or first channel at a usable rate";
    }
    if (const int error = snd_pcm_hw_params(pcm, hw); error < 0) {
        return Why(("ALSA could not set up the input " + device).c_str(), error);
    }
    // The device may have settled on another period than the one asked for; the wait, the buffer
    // and the path all use this one.
    snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    const bool link =
        snd_pcm_hw_params_supports_audio_ts_type(hw, SND_PCM_AUDIO_TSTAMP_TYPE_LINK) != 0;

    const SoftwareParameters software;
    snd_pcm_sw_params_t* sw = software.params;
    // With avail_min at one period, a wait ends once a whole period can be read.
    if (snd_pcm_sw_params_current(pcm, sw) < 0 ||
        snd_pcm_sw_params_set_tstamp_mode(pcm, sw, SND_PCM_TSTAMP_ENABLE) < 0 ||
        snd_pcm_sw_params_set_tstamp_type(pcm, sw, SND_PCM_TSTAMP_TYPE_MONOTONIC) < 0 ||
        snd_pcm_sw_params_set_avail_min(pcm, sw, period) < 0 || snd_pcm_sw_params(pcm, sw) < 0) {
        return "ALSA gives no monotonic timestamps on " + device;
    }
    const FrameTiming timing = link ? FrameTiming::HardwareStamps : FrameTiming::StatusTimes;
    recording.Path = {"ALSA " + device, static_cast<double>(rate), timing,
                      static_cast<std::int64_t>(period), std::nullopt};
    // Made anew at each start, with the rate the device granted, which may differ from 48000.
    stamps = std::make_unique<AlsaStatusStamps>(timing, rate);
    return std::nullopt;
}

void AlsaCapture::Read(const std::stop_token& stop) {
    const Status status;
    snd_pcm_audio_tstamp_config_t config{};
    config.type_requested = SND_PCM_AUDIO_TSTAMP_TYPE_LINK;
    const std::size_t sampleBytes = floatSamples ? sizeof(float) : sizeof(std::int16_t);
    // Room for one period of interleaved frames: 256 mono float frames take 1024 bytes.
    std::vector<unsigned char> buffer(period * channels * sampleBytes);
    bool restarted = false;
    while (!stop.stop_requested()) {
        // Waits without the lock, so that a Take is not held up for as long as a period.
        const int ready = snd_pcm_wait(pcm, WaitMilliseconds);
        if (ready == 0) {
            continue;
        }
        // A failed wait is handled like a failed read; a good read may still return fewer frames
        // than a period.
        const snd_pcm_sframes_t read =
            ready < 0 ? ready : snd_pcm_readi(pcm, buffer.data(), period);
        if (read == -EAGAIN) {
            continue;
        }
        if (read < 0) {
            if (!Recover(static_cast<int>(read))) {
                return;
            }
            restarted = true;
            continue;
        }
        // The status after the read, so that its delay counts the frames beyond those read.
        snd_pcm_status_set_audio_htstamp_config(status.status, &config);
        // Without a status the samples are still kept, only without a stamp.
        const bool stamped = snd_pcm_status(pcm, status.status) == 0;
        snd_htimestamp_t system{};
        snd_htimestamp_t link{};
        snd_htimestamp_t linkReadAt{};
        snd_pcm_status_get_htstamp(status.status, &system);
        snd_pcm_status_get_audio_htstamp(status.status, &link);
        snd_pcm_status_get_driver_htstamp(status.status, &linkReadAt);
        const AlsaStatus said{Nanoseconds(system), snd_pcm_status_get_delay(status.status),
                              Nanoseconds(link), Nanoseconds(linkReadAt)};
        // Held over filling, appending and stamping, so that a Take gets all of a read or nothing
        // of it.
        const std::scoped_lock lock(mutex);
        if (restarted && stamped) {
            // The frames just read are the restarted stream's first: those before them went in
            // the overrun, and the last sample fills them.
            const std::int64_t lost = stamps->Restarted(said, frames, frames + read);
            recording.Samples.insert(recording.Samples.end(), static_cast<std::size_t>(lost),
                                     lastSample);
            recording.LostFrames += lost;
            // Counts the filled frames too, so that later stamps point at the right samples: at
            // frame 48000 with 480 lost, the new samples begin at 48480.
            frames += lost;
        }
        restarted = false;
        Append(buffer.data(), read);
        if (stamped) {
            // Comes after Append, so that frames marks the end of this read, the point from which
            // the status's delay counts on.
            if (const std::optional<FrameStamp> stamp = stamps->Place(said, frames)) {
                recording.Stamps.push_back(*stamp);
            }
        }
    }
}

// Runs on the reader thread without the lock, which it takes only to set the failure. False ends
// the thread; the handle stays open until Close.
bool AlsaCapture::Recover(int error) {
    if (error == -EPIPE || error == -ESTRPIPE) {
        // An overrun, or the machine slept: start again, the frames lost counted at the next
        // read.
        if (error == -ESTRPIPE) {
            // Repeats while the device is still waking. Any other result is passed over, since the
            // stream is prepared and started afresh below.
            while (snd_pcm_resume(pcm) == -EAGAIN) {
                std::this_thread::sleep_for(std::chrono::milliseconds(WaitMilliseconds));
            }
        }
        if (snd_pcm_prepare(pcm) == 0 && snd_pcm_start(pcm) == 0) {
            return true;
        }
    }
    const std::scoped_lock lock(mutex);
    failure = error == -ENODEV ? std::string("the sound card's input went away")
                               : Why("ALSA ended the recording", error);
    return false;
}

// The caller holds the lock. count is in frames, not samples: with two channels, frame 3 is read
// from sample 6.
void AlsaCapture::Append(const void* data, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i) * channels;
        float sample = 0;
        if (floatSamples) {
            std::memcpy(&sample, static_cast<const float*>(data) + at, sizeof sample);
        } else {
            std::int16_t value = 0;
            std::memcpy(&value, static_cast<const std::int16_t*>(data) + at, sizeof value);
            // Maps the 16-bit range to -1 up to just below 1: -32768 becomes -1, 16384 becomes
            // 0.5.
            sample = static_cast<float>(value) / 32768.0F;
        }
        recording.Samples.push_back(sample);
        lastSample = sample;
    }
    frames += count;
}

AudioRecording AlsaCapture::Stop() {
    // Before the lock is taken: the reader needs it to finish its last read, and joining it with
    // the lock held could wait forever.
    Close();
    const std::scoped_lock lock(mutex);
    AudioRecording taken = TakeLocked();
    frames = 0;
    lastSample = 0;
    // Clears the reason for the next start, so a caller who wants it asks Failure before Stop.
    failure.reset();
    return taken;
}

// Joins the reader before closing the handle it reads from. Does nothing when neither exists, so
// Stop and then the destructor may both call it.
void AlsaCapture::Close() {
    if (reader.joinable()) {
        reader.request_stop();
        reader.join();
    }
    if (pcm != nullptr) {
        snd_pcm_close(pcm);
        pcm = nullptr;
    }
}

} // namespace kelvora
