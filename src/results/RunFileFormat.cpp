/*
 * Turns a run into tab-separated text: a block of header lines marked with #, a line of column
 * titles, then one line for each measurement. The functions keep no state and touch no file; they
 * return strings that end in a line break, so the caller can append them one after another, header
 * first. Values that are missing or outside their enum become NotKnownField, which keeps every
 * column in its place.
 */
#include "results/RunFileFormat.h"

#include <array>
#include <chrono>
#include <charconv>
#include <optional>
#include <cstdlib>
#include <string_view>

namespace kelvora {

namespace {

// The width counts digits and not the sign, and longer numbers are not cut: 7 at width 2 gives 07,
// -5 gives -05 and 123 stays 123.
std::string Digits(int value, int width) {
    std::string text = std::to_string(std::abs(value));
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    }
    return value < 0 ? '-' + text : text;
}

std::string ThreeDecimals(double value) {
    std::array<char, 64> buffer{};
    // to_chars ignores the locale, so the decimal separator is a point on every system; 12.3456
    // becomes 12.346.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 3);
    return {buffer.data(), result.ptr};
}

// Tabs and line breaks separate fields and lines in the file, so free text must pass through here
// before it is written. Each such character becomes one space, which keeps the length.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

// The highest byte is ignored: 0x00FF8040 is read as 40, 80, FF and written as #4080FF.
std::string ColorText(std::int32_t color) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    const auto value = static_cast<std::uint32_t>(color);
    std::string text = "#";
    // Stored as blue, green, red from the high byte down; written the way people read colours.
    for (const unsigned shift : {0U, 8U, 16U}) {
        const unsigned byte = (value >> shift) & 0xFFU;
        text += hex[byte >> 4U];
        text += hex[byte & 0xFU];
    }
    return text;
}

// Writes the value as it is, so the caller must have removed tabs and line breaks from free text.
std::string Field(std::string_view name, std::string_view value) {
    return "# " + std::string(name) + '\t' + std::string(value) + '\n';
}

std::string_view OnsetSourceText(OnsetSource source) {
    switch (source) {
    case OnsetSource::PresentedFrame:
        return "presented_frame";
    case OnsetSource::Fallback:
        return "fallback";
    case OnsetSource::ClassicPoll:
        return "classic_poll";
    }
    // Reached just by a value outside the enum. With no default label, the compiler can warn when
    // a new source is not handled.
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

// The text function runs just when there is a value, and may return anything a std::string can be
// built from.
template <typename T, typename Text> std::string KnownOr(const std::optional<T>& value, Text text) {
    return value ? std::string(text(*value)) : std::string(NotKnownField);
}

std::string FlagText(bool flag) {
    return flag ? "1" : "0";
}

// The onset and the responses as the platform takes them while this mode is in force.
std::string TimingModeText(bool preciseTiming, const PreciseTimingParts& parts) {
    const OnsetSource onset = !preciseTiming     ? OnsetSource::ClassicPoll
                              : parts.FrameOnset ? OnsetSource::PresentedFrame
                                                 : OnsetSource::Fallback;
    // The first match wins, so compositor stamps go before the input thread when both are there.
    // Precise timing with event stamps and an input thread, but neither frame onset nor compositor
    // stamps, gives "fallback, input_thread"; without precise timing it is "classic_poll,
    // handler_clock".
    const ResponseStampSource stamps =
        !preciseTiming || !parts.EventStamps ? ResponseStampSource::HandlerClock
        : parts.CompositorNanoseconds        ? ResponseStampSource::CompositorNanoseconds
        : parts.InputThread                  ? ResponseStampSource::InputThread
                                             : ResponseStampSource::ServerTimeFused;
    return std::string(OnsetSourceText(onset)) + ", " + std::string(StampSourceText(stamps));
}

} // namespace

std::string IsoTimeText(const CivilTime& time) {
    // The sign is written apart from the digits, because hours alone would lose it: -30 minutes
    // must give -00:30, and -210 gives -03:30.
    const int offset = std::abs(time.UtcOffsetMinutes);
    return Digits(time.Year, 4) + '-' + Digits(time.Month, 2) + '-' + Digits(time.Day, 2) + 'T' +
           Digits(time.Hour, 2) + ':' + Digits(time.Minute, 2) + ':' + Digits(time.Second, 2) +
           (time.UtcOffsetMinutes < 0 ? '-' : '+') + Digits(offset / 60, 2) + ':' +
           Digits(offset % 60, 2);
}

std::string FileNameTime(const CivilTime& time) {
    // The time of day has no colons, which some file systems refuse in names; 9:07:02 becomes
    // 090702. Padding to a fixed width makes names sort by local time.
    return Digits(time.Year, 4) + '-' + Digits(time.Month, 2) + '-' + Digits(time.Day, 2) + '_' +
           Digits(time.Hour, 2) + Digits(time.Minute, 2) + Digits(time.Second, 2);
}

std::string RunFileHeaderText(const RunFileHeader& header) {
    std::string text = "# Kelvora " + OneLine(header.ProgramVersion) + '\n';
    text += Field("start", IsoTimeText(header.Start));
    text += Field("participant", OneLine(header.Participant));
    text += Field("delay_for_stimulus_showup_start",
                  std::to_string(header.DelayForStimulusShowupStart));
    text +=
        Field("delay_for_stimulus_showup_end", std::to_string(header.DelayForStimulusShowupEnd));
    text += Field("number_of_measurements", std::to_string(header.NumberOfMeasurements));
    text += Field("stimulus_color", ColorText(header.StimulusColor));
    text += Field("precise_timing", FlagText(header.PreciseTiming));
    text += Field("timing_mode", TimingModeText(header.PreciseTiming, header.TimingParts));
    text += Field("display_server", KnownOr(header.Session, SessionText));
    text += Field("display_server_vendor",
                  KnownOr(header.XServer, [](const XServerFacts& x) { return OneLine(x.Vendor); }));
    text += Field("refresh_rate_hz", KnownOr(header.RefreshHz, ThreeDecimals));
    text += Field("compositor", KnownOr(header.CompositorRunning,
                                        [](bool running) { return running ? "running" : "none"; }));
    // This line may be absent, so a reader should find the column titles as the first line without
    // a leading # and not by counting lines.
    if (!header.TimingCheck.empty()) {
        text += Field("timing_check", OneLine(header.TimingCheck));
    }
    // The titles must match the fields of RunFileLine in number and order; nothing checks this
    // when compiling.
    text += "trial\tstimulus_ms\tsecond_button_ms\tdelay_ms\tearly_releases\tonset_source\t"
            "frame_counter\tframe_stamp_us\tonset_lateness_ms\tframe_missed\tframe_copied\t"
            "release_stamp\tsecond_button_stamp\n";
    return text;
}

std::string RunFileLine(const RecordedMeasurement& measurement) {
    const TrialTiming& timing = measurement.Timing;
    const PresentationReport& frame = timing.Presentation;
    const auto number = [](auto value) {
        return std::to_string(value);
    };
    // Taking out an entry without lowering the 13 still compiles and leaves an empty last column,
    // while one too many does not compile.
    const std::array<std::string, 13> fields{
        number(measurement.Number),
        ThreeDecimals(measurement.StimulusTimeMs),
        ThreeDecimals(measurement.SecondButtonTimeMs),
        number(measurement.DelayMs),
        number(measurement.EarlyReleases),
        std::string(OnsetSourceText(frame.Source)),
        KnownOr(frame.FrameCounter, number),
        KnownOr(frame.FrameStamp,
                [](std::chrono::microseconds us) { return std::to_string(us.count()); }),
        ThreeDecimals(std::chrono::duration<double, std::milli>(timing.OnsetLateness).count()),
        KnownOr(frame.FrameMissed, FlagText),
        KnownOr(frame.Copied, FlagText),
        std::string(StampSourceText(timing.Release)),
        std::string(StampSourceText(timing.SecondButton)),
    };
    // The tab goes before each field but the first, so no line ends in a stray separator.
    std::string line = fields.front();
    for (std::size_t i = 1; i < fields.size(); ++i) {
        line += '\t' + fields[i];
    }
    return line + '\n';
}

} // namespace kelvora
