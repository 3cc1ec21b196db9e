/*
 * Runs an audio input alongside the trials and feeds what it captures into a track. Each poll
 * moves new samples to the track and looks for a failure, reported by the input or inferred from a
 * long silence. The failure text doubles as the state: once set, polling does nothing, rows no
 * longer wait and the capture is not stopped again.
 */
#include "sensor/RunSensor.h"

#include <utility>

#include "sensor/ChainAnalysis.h"

namespace kelvora {

namespace {

std::string InputText(ChainCheckKind kind) {
    return kind == ChainCheckKind::Light ? "light_sensor" : "microphone";
}

std::string ClockText(FrameTiming timing) {
    switch (timing) {
    case FrameTiming::HardwareStamps:
        return "hardware_stamps";
    case FrameTiming::StatusTimes:
        return "status_times";
    case FrameTiming::StreamTimes:
        return "stream_times";
    case FrameTiming::ArrivalOnly:
        return "arrival_only";
    }
    return {};
}

} // namespace

RunSensor::RunSensor(ChainCheckKind kind, std::unique_ptr<AudioCapture> input,
                     std::chrono::nanoseconds now)
    : capture(std::move(input)), track(kind), lastSound(now) {
    // The constructor does not throw on a failed start; the reason is kept and the object lives on
    // as a failed sensor.
    if (std::optional<std::string> why = capture->Start()) {
        failure = std::move(why);
    }
}

RunSensor::~RunSensor() {
    if (!failure) {
        capture->Stop();
    }
}

void RunSensor::Poll(std::chrono::nanoseconds now) {
    if (failure) {
        return;
    }
    AudioRecording taken = capture->Take();
    if (!taken.Samples.empty()) {
        lastSound = now;
    }
    // Added before the failure check, so samples that arrived along with a failure are still kept.
    track.Add(std::move(taken));
    if (std::optional<std::string> why = capture->Failure()) {
        Fail(std::move(*why));
    } else if (now - lastSound > LongestInputGap) {
        Fail("the sound card's input gave nothing for " + std::to_string(LongestInputGap.count()) +
             " s");
    }
}

bool RunSensor::RowReady(const TrialMoments& trial, std::chrono::nanoseconds recordedAt,
                         std::chrono::nanoseconds now) const {
    return failure || track.Covers(trial) || now - recordedAt >= LongestRowWait;
}

void RunSensor::Fail(std::string reason) {
    failure = std::move(reason);
    // Stopping hands back what the input still held, which may cover the last trial's events.
    track.Add(capture->Stop());
}

SensorFacts RunSensor::Facts() const {
    SensorFacts facts;
    facts.Input = InputText(track.Kind());
    facts.Device = track.Path().Device;
    facts.Clock = ClockText(track.Path().Timing);
    // Without stamps there is no clock yet, and Uncertainty keeps its default.
    if (const std::optional<FrameClock> clock = track.Clock()) {
        facts.Uncertainty = PlacementUncertainty(track.Path(), clock);
    }
    facts.Failure = failure.value_or(std::string());
    return facts;
}

} // namespace kelvora
