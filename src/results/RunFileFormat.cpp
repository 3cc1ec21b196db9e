/*
 * Writes the plain run file as text: a header of "# key, tab, value" lines closed by the column
 * titles, a tab-separated line per trial, and comment lines for changed settings and the end of
 * the run. Small helpers turn enumerators, lengths and times into fields, and what is not known
 * mostly becomes NotKnownField instead of being dropped, which keeps the columns in place. The
 * functions are pure: they take the recorded facts and return text, and the order of the lines in
 * the file is up to the caller. The BIDS layout builds its rows from the same trial line and
 * titles, so a change to either shows there too.
 */
#include "results/RunFileFormat.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

namespace kelvora {

namespace {

// The value goes in as it stands. A tab or line break in it would split the line, so free text has
// to pass through OneLine first.
std::string Field(std::string_view name, std::string_view value) {
    return "# " + std::string(name) + '\t' + std::string(value) + '\n';
}

std::string TextOrNotKnown(std::string_view text) {
    return text.empty() ? std::string(NotKnownField) : OneLine(text);
}

// The words here and in the next functions are part of the file format, and the BIDS sidecar
// explains several of them by the same spelling; a changed word has to change there as well.
std::string_view OnsetSourceText(OnsetSource source) {
    switch (source) {
    case OnsetSource::PresentedFrame:
        return "presented_frame";
    case OnsetSource::Fallback:
        return "fallback";
    case OnsetSource::ClassicPoll:
        return "classic_poll";
    }
    // Reached by a value outside the enumeration. The switch has no default, so a compiler can
    // warn when a new enumerator lacks its word.
    return NotKnownField;
}

std::string_view StampSourceText(ResponseStampSource source) {
    switch (source) {
    case ResponseStampSource::HandlerClock:
        return "handler_clock";
    case ResponseStampSource::ServerTimeFused:
        return "server_time_fused";
    case ResponseStampSource::InputThread:
        return "input_thread";
    case ResponseStampSource::CompositorNanoseconds:
        return "compositor_ns";
    }
    return NotKnownField;
}

std::string_view SessionText(DisplaySession session) {
    switch (session) {
    case DisplaySession::X11:
        return "X11";
    case DisplaySession::XWayland:
        return "XWayland";
    case DisplaySession::Wayland:
        return "Wayland";
    case DisplaySession::Other:
        return "other";
    }
    return NotKnownField;
}

// The status decides more than this word: RunFileLine fills the reaction times of measured trials
// alone.
std::string_view StatusText(TrialStatus status) {
    switch (status) {
    case TrialStatus::Measured:
        return "measured";
    case TrialStatus::EarlyRelease:
        return "early_release";
    case TrialStatus::Abandoned:
        return "abandoned";
    }
    return NotKnownField;
}

std::string_view DeviceText(InputDevice device) {
    switch (device) {
    case InputDevice::Mouse:
        return "mouse";
    case InputDevice::VirtualButton:
        return "virtual_button";
    }
    return NotKnownField;
}

std::string_view EndReasonText(RunEndReason reason) {
    switch (reason) {
    case RunEndReason::Complete:
        return "complete";
    case RunEndReason::NewMeasurement:
        return "new_measurement";
    case RunEndReason::WindowClosed:
        return "window_closed";
    case RunEndReason::TerminationSignal:
        return "signal";
    }
    return NotKnownField;
}

// The onset and the responses as the platform takes them while this mode is in force.
std::string TimingModeText(bool preciseTiming, const PreciseTimingParts& parts) {
    // Classic mode comes first and overrides whatever parts the platform has. In precise mode the
    // frame report is preferred, and the fallback takes its place without one.
    const OnsetSource onset = !preciseTiming     ? OnsetSource::ClassicPoll
                              : parts.FrameOnset ? OnsetSource::PresentedFrame
                                                 : OnsetSource::Fallback;
    // Windows's input thread runs without event stamps: its arrivals are tied to the messages'
    // own times.
    const ResponseStampSource stamps = !preciseTiming       ? ResponseStampSource::HandlerClock
                                       : parts.InputThread  ? ResponseStampSource::InputThread
                                       : !parts.EventStamps ? ResponseStampSource::HandlerClock
                                       : parts.CompositorNanoseconds
                                           ? ResponseStampSource::CompositorNanoseconds
                                           : ResponseStampSource::ServerTimeFused;
    // With precise timing, frame reports and an input thread this gives "presented_frame,
    // input_thread"; with precise timing off it gives "classic_poll, handler_clock" whatever the
    // parts are.
    return std::string(OnsetSourceText(onset)) + ", " + std::string(StampSourceText(stamps));
}

// One unknown side makes the whole size unknown, so no half such as "1920.000x" is written.
std::string SizeText(const std::optional<double>& width, const std::optional<double>& height) {
    if (!width || !height) {
        return std::string(NotKnownField);
    }
    return ThreeDecimals(*width) + 'x' + ThreeDecimals(*height);
}

// Device pixels of a logical length.
std::optional<double> DevicePixels(const ScreenFacts& screen, const std::optional<int>& logical) {
    if (!logical || !screen.DevicePixelRatio) {
        return std::nullopt;
    }
    // A logical width of 1920 at a ratio of 1.25 gives 2400 device pixels.
    return *logical * *screen.DevicePixelRatio;
}

// Millimetres of a logical length, from the screen's width in both.
std::optional<double> Millimetres(const ScreenFacts& screen, const std::optional<int>& logical) {
    // A width of zero or less, in pixels or millimetres, counts as unknown; this also keeps the
    // division below from dividing by zero.
    if (!logical || !screen.Width || !screen.WidthMm || *screen.Width <= 0 ||
        *screen.WidthMm <= 0.0) {
        return std::nullopt;
    }
    // The product is a double before the division, so nothing is cut to whole numbers: 100 logical
    // pixels on a screen 1920 wide and 531 mm across are 100 * 531 / 1920 = 27.656 mm.
    return *logical * *screen.WidthMm / *screen.Width;
}

std::string ScreenLines(const ScreenFacts& screen) {
    std::string text;
    text += Field("screen_px", SizeText(DevicePixels(screen, screen.Width),
                                        DevicePixels(screen, screen.Height)));
    text += Field("screen_mm", SizeText(screen.WidthMm, screen.HeightMm));
    text += Field("display_scale", KnownOr(screen.DisplayScale, ThreeDecimals));
    text += Field("device_pixel_ratio", KnownOr(screen.DevicePixelRatio, ThreeDecimals));
    // Each of the two round shapes gets a line in device pixels and one in millimetres. They can
    // be unknown independently: the first needs the pixel ratio, the second the screen's physical
    // width.
    for (const auto& [name, logical] :
         {std::pair{"disc_diameter", screen.DiscDiameter},
          std::pair{"fixation_point_diameter", screen.FixationPointDiameter}}) {
        text +=
            Field(std::string(name) + "_px", KnownOr(DevicePixels(screen, logical), ThreeDecimals));
        text +=
            Field(std::string(name) + "_mm", KnownOr(Millimetres(screen, logical), ThreeDecimals));
    }
    return text;
}

std::string SystemLines(const SystemFacts& system) {
    std::string text;
    text += Field("operating_system", TextOrNotKnown(system.OperatingSystem));
    text += Field("operating_system_version", TextOrNotKnown(system.OperatingSystemVersion));
    text += Field("computer_name", TextOrNotKnown(system.ComputerName));
    text += Field("qt_version", TextOrNotKnown(system.QtVersion));
    // Target and build time share one field, parted by a blank; an unknown target still leaves the
    // time after "NA".
    text += Field("kelvora_build",
                  TextOrNotKnown(system.BuildTarget) + ' ' + IsoTimeText(system.BuildTime));
    return text;
}

// Three decimals of a millisecond keep microseconds: 250123456 ns is written "250.123".
std::string Milliseconds(std::chrono::nanoseconds duration) {
    return ThreeDecimals(std::chrono::duration<double, std::milli>(duration).count());
}

// Moments stay whole integers, so a reader can take exact differences between the columns.
std::string Nanoseconds(std::chrono::nanoseconds moment) {
    return std::to_string(moment.count());
}

// The span between two moments of a trial, when it reached both.
std::string Span(const std::optional<std::chrono::nanoseconds>& from,
                 const std::optional<std::chrono::nanoseconds>& to) {
    // The span is signed: it is negative when the second moment lies before the first. With one
    // moment missing it is unknown, not zero.
    return from && to ? Milliseconds(*to - *from) : std::string(NotKnownField);
}

// An empty input name means that no sensor was used. Device, clock and failure are then "NA"
// whatever they hold, while the uncertainty goes by its own optional value.
std::string SensorLines(const SensorFacts& sensor) {
    const auto known = [&sensor](const std::string& text) {
        return sensor.Input.empty() ? std::string(NotKnownField) : TextOrNotKnown(text);
    };
    std::string text;
    text += Field("sensor", sensor.Input.empty() ? std::string(NoSensorText) : sensor.Input);
    text += Field("sensor_device", known(sensor.Device));
    text += Field("sensor_clock", known(sensor.Clock));
    text += Field("sensor_uncertainty_ms", KnownOr(sensor.Uncertainty, Milliseconds));
    text += Field(SensorFailureKey, known(sensor.Failure));
    return text;
}

} // namespace

// The titles stand in the order of the fields array in RunFileLine, 32 of each. They are matched
// by position alone, so a column has to be added at the same place in both, and in the column
// descriptions of the BIDS sidecar.
const std::string_view RunFileColumnTitles =
    "trial\tstimulus_ms\tsecond_button_ms\tdelay_ms\tearly_releases\tonset_source\t"
    "frame_counter\tframe_stamp_us\tonset_lateness_ms\tframe_missed\tframe_copied\t"
    "release_stamp\tsecond_button_stamp\tstatus\tdelay_range_start_ms\tdelay_range_end_ms\t"
    "timing_mode\tpress_utc\tpress_ns\tonset_ns\trelease_ns\tsecond_button_ns\tforeperiod_ms\t"
    "held_ms\trelease_device\tsecond_button_device\tsensor_onset_ns\tsensor_onset_lag_ms\t"
    "sensor_release_ns\tsensor_release_lag_ms\tsensor_second_button_ns\t"
    "sensor_second_button_lag_ms";

// Local time with its offset from UTC, such as "2026-03-05T09:30:05+01:00".
std::string IsoTimeText(const CivilTime& time) {
    // The sign is written apart, because division and remainder of a negative offset would both be
    // negative: -210 minutes gives 210 / 60 = 3 and 210 % 60 = 30, written "-03:30".
    const int offset = std::abs(time.UtcOffsetMinutes);
    return PaddedDigits(time.Year, 4) + '-' + PaddedDigits(time.Month, 2) + '-' +
           PaddedDigits(time.Day, 2) + 'T' + PaddedDigits(time.Hour, 2) + ':' +
           PaddedDigits(time.Minute, 2) + ':' + PaddedDigits(time.Second, 2) +
           (time.UtcOffsetMinutes < 0 ? '-' : '+') + PaddedDigits(offset / 60, 2) + ':' +
           PaddedDigits(offset % 60, 2);
}

// Gives "2026-03-05_093005". The time has no colons, which Windows does not allow in file names,
// and the fixed widths make names sort by time. Two calls within the same second give the same
// text.
std::string FileNameTime(const CivilTime& time) {
    return PaddedDigits(time.Year, 4) + '-' + PaddedDigits(time.Month, 2) + '-' +
           PaddedDigits(time.Day, 2) + '_' + PaddedDigits(time.Hour, 2) +
           PaddedDigits(time.Minute, 2) + PaddedDigits(time.Second, 2);
}

// Builds the part of the file before the first trial. Most facts have their line even when they
// are unknown, so a reader can count on the key being there.
std::string RunFileHeaderText(const RunFileHeader& header) {
    std::string text = "# Kelvora " + OneLine(header.ProgramVersion) + '\n';
    text += Field("format_version", std::to_string(RunFileFormatVersion));
    text += Field("start", IsoTimeText(header.Start));
    // An empty participant stays empty here, unlike the session and the note, which become "NA".
    text += Field("participant", OneLine(header.Participant));
    text += Field("session", TextOrNotKnown(header.SessionLabel));
    text += Field("note", TextOrNotKnown(header.Note));
    // The settings as they are at the start; RunFileSettingLine writes one that changes later.
    for (const SettingText& setting : SettingTexts(header.Settings)) {
        text += Field(setting.Key, setting.Value);
    }
    // Names the sources expected in this mode. The rows tell which ones a given trial really had.
    text += Field("timing_mode", TimingModeText(header.Settings.PreciseTiming, header.TimingParts));
    text += Field("display_server", KnownOr(header.Session, SessionText));
    text += Field("display_server_vendor",
                  KnownOr(header.XServer, [](const XServerFacts& x) { return OneLine(x.Vendor); }));
    text += Field("refresh_rate_claimed_hz", KnownOr(header.RefreshHz, ThreeDecimals));
    text += Field("compositor", KnownOr(header.CompositorRunning,
                                        [](bool running) { return running ? "running" : "none"; }));
    text += ScreenLines(header.Screen);
    text += SystemLines(header.System);
    text += SensorLines(header.Sensor);
    // The next two lines give one moment on both clocks. With them a reader can place any
    // monotonic column on the wall clock, as RunFileLine does for the press.
    text += Field("clock_utc", UtcTimeText(header.Anchor.UtcSinceEpoch));
    text += Field("clock_monotonic_ns", Nanoseconds(header.Anchor.Monotonic));
    // The one line that is left out when there is nothing to say.
    if (!header.TimingCheck.empty()) {
        text += Field("timing_check", OneLine(header.TimingCheck));
    }
    // The titles come last and without "# ", directly above the rows.
    return text + std::string(RunFileColumnTitles) + '\n';
}

// Writes one trial as 32 fields. Three conditions decide what is known: the status for the
// reaction times, the onset for the frame report, and each moment's own presence for the rest.
std::string RunFileLine(const RecordedMeasurement& trial, const ClockAnchor& anchor,
                        bool preciseTiming) {
    const TrialTiming& timing = trial.Timing;
    const TrialMoments& moments = trial.Moments;
    const bool measured = trial.Status == TrialStatus::Measured;
    // What the frame report says is known only of a trial that reached its onset.
    const bool shown = moments.Onset.has_value();
    // A trial that ended before its onset gets an empty report, so that no frame values from its
    // timing reach the row.
    const PresentationReport frame = shown ? timing.Presentation : PresentationReport{};
    const auto number = [](auto value) {
        return std::to_string(value);
    };
    // Takes finished text, so the value is formatted either way and dropped when the trial was not
    // measured. A zero left in an unmeasured trial thus never looks like a reaction time.
    const auto ifMeasured = [measured](const std::string& text) {
        return measured ? text : std::string(NotKnownField);
    };
    // A source belongs to a moment: without the moment its enumerator still has some value, which
    // would say nothing.
    const auto stampSource = [](const std::optional<std::chrono::nanoseconds>& moment,
                                ResponseStampSource source) {
        return moment ? std::string(StampSourceText(source)) : std::string(NotKnownField);
    };
    const SensedMoments& sensed = trial.Sensed;
    // The order is that of RunFileColumnTitles. One field too many does not compile, but one too
    // few leaves an empty string at the end. The sensor spans run in different directions: the
    // onset lag is positive when the light came after the recorded onset, the click lags when the
    // recorded stamp came after the click.
    const std::array<std::string, 32> fields{
        number(trial.Number),
        ifMeasured(ThreeDecimals(trial.StimulusTimeMs)),
        ifMeasured(ThreeDecimals(trial.SecondButtonTimeMs)),
        number(trial.DelayMs),
        ifMeasured(number(trial.EarlyReleases)),
        shown ? std::string(OnsetSourceText(frame.Source)) : std::string(NotKnownField),
        KnownOr(frame.FrameCounter, number),
        KnownOr(frame.FrameStamp,
                [](std::chrono::microseconds us) { return std::to_string(us.count()); }),
        shown ? Milliseconds(timing.OnsetLateness) : std::string(NotKnownField),
        KnownOr(frame.FrameMissed, FlagField),
        KnownOr(frame.Copied, FlagField),
        stampSource(moments.Release, timing.Release),
        stampSource(moments.SecondPress, timing.SecondButton),
        std::string(StatusText(trial.Status)),
        number(trial.DelayRangeStartMs),
        number(trial.DelayRangeEndMs),
        preciseTiming ? "precise" : "classic",
        KnownOr(moments.Press,
                [&anchor](std::chrono::nanoseconds press) {
                    // Carries the press from the monotonic clock to UTC by its distance from the
                    // anchor: a press at 7.5 s with the anchor at 5 s lies 2.5 s after the
                    // anchor's UTC time. The difference may be negative for a press before the
                    // anchor.
                    return UtcTimeText(anchor.UtcSinceEpoch + (press - anchor.Monotonic));
                }),
        KnownOr(moments.Press, Nanoseconds),
        KnownOr(moments.Onset, Nanoseconds),
        KnownOr(moments.Release, Nanoseconds),
        KnownOr(moments.SecondPress, Nanoseconds),
        Span(moments.Press, moments.Onset),
        Span(moments.Press, moments.Release),
        KnownOr(moments.ReleaseDevice, DeviceText),
        KnownOr(moments.SecondPressDevice, DeviceText),
        KnownOr(sensed.Light, Nanoseconds),
        Span(moments.Onset, sensed.Light),
        KnownOr(sensed.ReleaseClick, Nanoseconds),
        Span(sensed.ReleaseClick, moments.Release),
        KnownOr(sensed.SecondPressClick, Nanoseconds),
        Span(sensed.SecondPressClick, moments.SecondPress),
    };
    // The first field goes in without a tab, and each later one brings its own, so the line has 31
    // tabs and none before the newline. The BIDS layout relies on that newline when it splits the
    // line.
    std::string line = fields.front();
    for (std::size_t i = 1; i < fields.size(); ++i) {
        line += '\t' + fields[i];
    }
    return line + '\n';
}

// Starts with "# " like the header lines, so it can stand between rows without passing for a
// trial. The number tells from which trial on the new value holds.
std::string RunFileSettingLine(const SettingText& setting, std::int32_t fromTrial) {
    return "# setting\t" + setting.Key + '\t' + OneLine(setting.Value) + "\tfrom_trial\t" +
           std::to_string(fromTrial) + '\n';
}

// After the reason the line goes on in pairs of a label and its value, so a reader can find a
// count by its label. The rate comes from measurement during the run and is "NA" without one,
// while the header holds the claimed rate.
std::string RunFileEndLine(const RunEnd& end) {
    return "# end\t" + std::string(EndReasonText(end.Reason)) + "\tat\t" +
           UtcTimeText(end.UtcSinceEpoch) + "\tmeasured\t" + std::to_string(end.MeasuredRows) +
           "\tearly_releases\t" + std::to_string(end.EarlyReleaseRows) + "\tabandoned\t" +
           std::to_string(end.AbandonedRows) + "\trefresh_rate_measured_hz\t" +
           KnownOr(end.MeasuredRefreshHz, ThreeDecimals) + '\n';
}

} // namespace kelvora
