#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "experiment/RecordedMeasurement.h"
#include "results/CivilTime.h"
#include "timing/PreciseTimingStatus.h"
#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// What a run file records about the run before its first measurement.
struct RunFileHeader {
    std::string ProgramVersion;
    CivilTime Start;
    // UTF-8, as the user typed it.
    std::string Participant;
    std::int32_t DelayForStimulusShowupStart = 0;
    std::int32_t DelayForStimulusShowupEnd = 0;
    std::int32_t NumberOfMeasurements = 0;
    // Red + 256 x green + 65536 x blue.
    std::int32_t StimulusColor = 0;
    bool PreciseTiming = false;
    // What the platform gives while precise timing is on.
    PreciseTimingParts TimingParts;
    // The display as read when the run's file started; an empty field was not read.
    std::optional<DisplaySession> Session;
    std::optional<XServerFacts> XServer;
    std::optional<double> RefreshHz;
    std::optional<bool> CompositorRunning;
    // The timing check's one-line summary; empty when no check was run.
    std::string TimingCheck;
};

// The '#' lines and the column titles, each line ending in LF. Tabs and line breaks inside a
// text become blanks, so that every line keeps its fields.
std::string RunFileHeaderText(const RunFileHeader& header);

// One tab-separated line per measurement, ending in LF; times with three decimals after a point,
// whatever the locale. A field that is not known for the trial reads NotKnownField.
std::string RunFileLine(const RecordedMeasurement& measurement);

inline constexpr std::string_view NotKnownField = "NA";

// "2026-12-16T08:15:03+01:00"
std::string IsoTimeText(const CivilTime& time);
// "2026-12-16_081503"
std::string FileNameTime(const CivilTime& time);

} // namespace kelvora
