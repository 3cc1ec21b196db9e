#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "experiment/PresentationReport.h"
#include "timing/EventStamp.h"

namespace kelvora {

// How a recorded trial was timed.
struct TrialTiming {
    PresentationReport Presentation;
    // The onset less the due moment: the press plus the delay drawn for the trial.
    std::chrono::nanoseconds OnsetLateness{};
    ResponseStampSource Release = ResponseStampSource::HandlerClock;
    ResponseStampSource SecondButton = ResponseStampSource::HandlerClock;
};

// How a trial ended.
enum class TrialStatus {
    // Both times taken: a row of the results table.
    Measured,
    // The left button came up before the stimulus.
    EarlyRelease,
    // A left press started the next trial before the right press.
    Abandoned,
};

// Where a button event came from.
enum class InputDevice { Mouse, VirtualButton };

// The moments of a trial's events on the engine's clock; an event the trial did not reach is
// empty.
struct TrialMoments {
    std::optional<std::chrono::nanoseconds> Press;
    std::optional<std::chrono::nanoseconds> Onset;
    std::optional<std::chrono::nanoseconds> Release;
    std::optional<std::chrono::nanoseconds> SecondPress;
    std::optional<InputDevice> ReleaseDevice;
    std::optional<InputDevice> SecondPressDevice;
};

// What a sensor on the sound card's input found of the trial's events, on the engine's clock:
// the light of its disc, the clicks of its release and its right press. Empty where the sensor
// found nothing or was not listening; the run's sensor fills it, the engine never does.
struct SensedMoments {
    std::optional<std::chrono::nanoseconds> Light = std::nullopt;
    std::optional<std::chrono::nanoseconds> ReleaseClick = std::nullopt;
    std::optional<std::chrono::nanoseconds> SecondPressClick = std::nullopt;
};

// One recorded trial with what the table does not show: the delay drawn for it and the range it
// was drawn from, the left releases before the stimulus that preceded it, and how it was timed.
// The times in ms are those of a measured trial.
struct RecordedMeasurement {
    std::int32_t Number = 0;
    double StimulusTimeMs = 0.0;
    double SecondButtonTimeMs = 0.0;
    std::int32_t DelayMs = 0;
    std::int32_t EarlyReleases = 0;
    TrialTiming Timing;
    TrialStatus Status = TrialStatus::Measured;
    std::int32_t DelayRangeStartMs = 0;
    std::int32_t DelayRangeEndMs = 0;
    TrialMoments Moments;
    SensedMoments Sensed;
};

} // namespace kelvora
