#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "experiment/RecordedMeasurement.h"
#include "sensor/AudioRecording.h"
#include "sensor/ChainCheckRule.h"
#include "sensor/FrameClock.h"

namespace kelvora {

// The sound card's input kept through a run, so that each trial's row can carry what the sensor
// found of its events: the light of its disc, or the clicks of its release and its right press.
// Each trial is looked at on its own, with a threshold from its own quiet: the dark screen, or the
// silence while the button is held, from shortly after its press to shortly before its first event.
class RunSensorTrack {
public:
    explicit RunSensorTrack(ChainCheckKind kind) : kind(kind) {}

    [[nodiscard]] ChainCheckKind Kind() const { return kind; }
    // What the capture gave since its last take.
    void Add(AudioRecording taken);
    // The recording reaches past the last moment at which the trial's events can be heard or seen.
    [[nodiscard]] bool Covers(const TrialMoments& trial) const;
    // Empty where the recording holds no onset in an event's window, or too little quiet before.
    [[nodiscard]] SensedMoments Sense(const TrialMoments& trial) const;
    // No trial to come needs what was recorded before the moment.
    void ForgetBefore(std::chrono::nanoseconds moment);

    [[nodiscard]] const AudioPath& Path() const { return kept.Path; }
    // Frames on the monotonic clock; none before the stamps place one.
    [[nodiscard]] std::optional<FrameClock> Clock() const;

private:
    ChainCheckKind kind;
    // Samples from the stream's frame firstFrame on; stamps count the stream's frames.
    AudioRecording kept;
    std::int64_t firstFrame = 0;
};

// Before this long after the press, the press's own click still rings and the disc of the
// trial before may still fade: the quiet starts after it.
inline constexpr std::chrono::milliseconds QuietAfterPress{100};
// A shorter quiet sets no threshold worth the name.
inline constexpr std::chrono::milliseconds ShortestTrialQuiet{100};

} // namespace kelvora
