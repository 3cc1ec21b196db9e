#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "results/RunFileFormat.h"
#include "sensor/AudioRecording.h"
#include "sensor/ChainCheckRule.h"
#include "sensor/RunSensorTrack.h"

namespace kelvora {

// A sensor kept on through the runs: records the sound card's input from its start on, takes
// what came in at each poll, and tells once why it stopped when the input fails. A failed sensor
// records nothing more; the runs go on without it.
class RunSensor {
public:
    RunSensor(ChainCheckKind kind, std::unique_ptr<AudioCapture> capture,
              std::chrono::nanoseconds now);
    ~RunSensor();
    RunSensor(const RunSensor&) = delete;
    RunSensor& operator=(const RunSensor&) = delete;
    RunSensor(RunSensor&&) = delete;
    RunSensor& operator=(RunSensor&&) = delete;

    void Poll(std::chrono::nanoseconds now);
    // A trial recorded at `recordedAt` can have its row written: the recording covers its
    // events, the input has failed, or the row has waited as long as a row may.
    [[nodiscard]] bool RowReady(const TrialMoments& trial, std::chrono::nanoseconds recordedAt,
                                std::chrono::nanoseconds now) const;

    [[nodiscard]] const RunSensorTrack& Track() const { return track; }
    RunSensorTrack& Track() { return track; }
    [[nodiscard]] const std::optional<std::string>& Failure() const { return failure; }
    // For a run file's header, as the sensor stands now.
    [[nodiscard]] SensorFacts Facts() const;

private:
    void Fail(std::string reason);

    std::unique_ptr<AudioCapture> capture;
    RunSensorTrack track;
    std::optional<std::string> failure;
    std::chrono::nanoseconds lastSound;
};

// A sound server delivers every few milliseconds: an input silent for this long is gone.
inline constexpr std::chrono::seconds LongestInputGap{2};
// Whatever the input does, a row is written this long after its trial at the latest, so that a
// crash loses no more.
inline constexpr std::chrono::seconds LongestRowWait{2};

} // namespace kelvora
