#pragma once

#include <chrono>
#include <cstdint>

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

// One recorded row with what the table does not show: the delay drawn for its trial, the left
// releases before the stimulus that preceded it, and how it was timed.
struct RecordedMeasurement {
    std::int32_t Number = 0;
    double StimulusTimeMs = 0.0;
    double SecondButtonTimeMs = 0.0;
    std::int32_t DelayMs = 0;
    std::int32_t EarlyReleases = 0;
    TrialTiming Timing;
};

} // namespace kelvora
