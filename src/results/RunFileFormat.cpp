#include "results/RunFileFormat.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace kelvora {

namespace {

std::string Digits(int value, int width) {
    std::string text = std::to_string(std::abs(value));
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    }
    return value < 0 ? '-' + text : text;
}

std::string Milliseconds(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 3);
    return {buffer.data(), result.ptr};
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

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

std::string Field(std::string_view name, std::string_view value) {
    return "# " + std::string(name) + '\t' + std::string(value) + '\n';
}

} // namespace

std::string IsoTimeText(const CivilTime& time) {
    const int offset = std::abs(time.UtcOffsetMinutes);
    return Digits(time.Year, 4) + '-' + Digits(time.Month, 2) + '-' + Digits(time.Day, 2) + 'T' +
           Digits(time.Hour, 2) + ':' + Digits(time.Minute, 2) + ':' + Digits(time.Second, 2) +
           (time.UtcOffsetMinutes < 0 ? '-' : '+') + Digits(offset / 60, 2) + ':' +
           Digits(offset % 60, 2);
}

std::string FileNameTime(const CivilTime& time) {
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
    text += Field("precise_timing", header.PreciseTiming ? "1" : "0");
    if (!header.TimingCheck.empty()) {
        text += Field("timing_check", OneLine(header.TimingCheck));
    }
    text += "trial\tstimulus_ms\tsecond_button_ms\tdelay_ms\tearly_releases\n";
    return text;
}

std::string RunFileLine(const RecordedMeasurement& measurement) {
    return std::to_string(measurement.Number) + '\t' + Milliseconds(measurement.StimulusTimeMs) +
           '\t' + Milliseconds(measurement.SecondButtonTimeMs) + '\t' +
           std::to_string(measurement.DelayMs) + '\t' + std::to_string(measurement.EarlyReleases) +
           '\n';
}

} // namespace kelvora
