#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "experiment/RecordedMeasurement.h"
#include "clock/CivilTime.h"
#include "results/RunFileFields.h"
#include "results/RunSettings.h"
#include "timing/PreciseTimingStatus.h"
#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// The run file's layout; a file without a format_version line is of format 1.
inline constexpr int RunFileFormatVersion = 2;

// One moment read on both clocks, so that the engine's monotonic times can be told in UTC.
struct ClockAnchor {
    std::chrono::nanoseconds Monotonic{};
    std::chrono::nanoseconds UtcSinceEpoch{};
};

// The screen the experiment is shown on, sizes in the toolkit's logical pixels; an empty field
// is not known to the system.
struct ScreenFacts {
    std::optional<int> Width;
    std::optional<int> Height;
    std::optional<double> WidthMm;
    std::optional<double> HeightMm;
    // The desktop's text scale: logical dots per inch over 96.
    std::optional<double> DisplayScale;
    // Device pixels per logical pixel.
    std::optional<double> DevicePixelRatio;
    // As drawn.
    std::optional<int> DiscDiameter;
    std::optional<int> FixationPointDiameter;
};

// The computer and the software the run was measured with; an empty text is not known.
struct SystemFacts {
    std::string OperatingSystem;
    std::string OperatingSystemVersion;
    std::string ComputerName;
    std::string QtVersion;
    // What the About page says the program was compiled for, and when (UTC).
    std::string BuildTarget;
    CivilTime BuildTime;
};

// The sensor on the sound card's input kept on through the run, as it stood when the file
// started; an empty input: none was on.
struct SensorFacts {
    // "light_sensor" or "microphone".
    std::string Input;
    // As the audio system names it.
    std::string Device;
    // How its frames are placed on the monotonic clock: "hardware_stamps", "stream_times",
    // "arrival_only".
    std::string Clock;
    // How far a sensed onset may lie from its place; none before the stamps placed a frame.
    std::optional<std::chrono::nanoseconds> Uncertainty;
    // Why the input gave no sound; empty while it records.
    std::string Failure;
};

// What a run file records about the run before its first row.
struct RunFileHeader {
    std::string ProgramVersion;
    CivilTime Start;
    // UTF-8, as the user typed them.
    std::string Participant;
    std::string SessionLabel;
    std::string Note;
    RunSettings Settings;
    // What the platform gives while precise timing is on.
    PreciseTimingParts TimingParts;
    // The display as read when the run's file started; an empty field was not read.
    std::optional<DisplaySession> Session;
    std::optional<XServerFacts> XServer;
    // What the display server claims.
    std::optional<double> RefreshHz;
    std::optional<bool> CompositorRunning;
    ScreenFacts Screen;
    SystemFacts System;
    ClockAnchor Anchor;
    // The timing check's one-line summary; empty when no check was run.
    std::string TimingCheck;
    SensorFacts Sensor;
};

// The header's sensor while none is on.
inline constexpr std::string_view NoSensorText = "none";
// The line among the rows that says the sensor stopped, from the trial numbered fromTrial on.
inline constexpr std::string_view SensorFailureKey = "sensor_failure";

// How a run's file came to its end.
enum class RunEndReason { Complete, NewMeasurement, WindowClosed, TerminationSignal };

struct RunEnd {
    RunEndReason Reason = RunEndReason::Complete;
    std::chrono::nanoseconds UtcSinceEpoch{};
    std::int32_t MeasuredRows = 0;
    std::int32_t EarlyReleaseRows = 0;
    std::int32_t AbandonedRows = 0;
    // From the frames that showed the run's discs.
    std::optional<double> MeasuredRefreshHz;
};

// The titles of a trial's fields, tab-separated, without a line end.
extern const std::string_view RunFileColumnTitles;

// The '#' lines and the column titles, each line ending in LF.
std::string RunFileHeaderText(const RunFileHeader& header);

// One tab-separated line per trial, ending in LF; times with three decimals after a point,
// whatever the locale. A field that is not known for the trial reads NotKnownField.
std::string RunFileLine(const RecordedMeasurement& trial, const ClockAnchor& anchor,
                        bool preciseTiming);

// A setting changed while the file was open, in force from the trial numbered fromTrial.
std::string RunFileSettingLine(const SettingText& setting, std::int32_t fromTrial);

std::string RunFileEndLine(const RunEnd& end);

// "2026-12-16T08:15:03+01:00"
std::string IsoTimeText(const CivilTime& time);
// "2026-12-16_081503"
std::string FileNameTime(const CivilTime& time);

} // namespace kelvora
