/*
 * Turns a run into a tab-separated BIDS table and the JSON texts that go with it. A row is made
 * from the plain run file's line, with its mark for unknown values exchanged, so both formats
 * share one source of columns and numbers. What the plain file says in comment lines has no place
 * in the table; part of it goes into the sidecar, which is put together by hand from the header
 * and a fixed list of column descriptions. The functions keep no state between calls and write
 * nothing to disk: they return names and texts.
 */
#include "results/BidsRunFileLayout.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace kelvora {

namespace {

constexpr std::string_view BidsNotKnown = "n/a";
constexpr std::string_view BidsVersion = "1.8.0";

// The views refer to string literals. Empty units or levels leave their key out of the sidecar.
struct ColumnDescription {
    std::string_view Name;
    std::string_view Description;
    std::string_view Units;
    // "level: meaning" pairs, one a line.
    std::vector<std::pair<std::string_view, std::string_view>> Levels;
};

// The first of each pair has to be the very word that the run file's StampSourceText writes, or a
// reader finds a value in the table without its meaning.
const std::vector<std::pair<std::string_view, std::string_view>> StampLevels{
    {"input_thread", "stamped by the input thread on the event's arrival"},
    {"server_time_fused", "the X server's millisecond fused with the handler's clock"},
    {"compositor_ns", "the Wayland compositor's nanoseconds"},
    {"handler_clock", "the clock read in the event handler"}};
// The same holds here for the words of DeviceText.
const std::vector<std::pair<std::string_view, std::string_view>> DeviceLevels{
    {"mouse", "a mouse button"}, {"virtual_button", "a button drawn on the screen"}};

// One entry per title in RunFileColumnTitles, under the same name and in the same order. A column
// added, renamed or moved there needs the same change here, since nothing in the code compares the
// two. The list is built at the first call and kept.
const std::vector<ColumnDescription>& Columns() {
    static const std::vector<ColumnDescription> columns{
        {"trial", "Number of the measurement the row belongs to", "", {}},
        {"stimulus_ms", "Onset of the disc to the left release, measured trials only", "ms", {}},
        {"second_button_ms", "Left release to the right press, measured trials only", "ms", {}},
        {"delay_ms", "Random delay drawn for the trial", "ms", {}},
        {"early_releases", "Early releases since the previous measurement", "", {}},
        {"onset_source",
         "How the onset was taken",
         "",
         {{"presented_frame", "the display server's report of the frame that showed the disc"},
          {"fallback", "the clock read after painting and a round trip to the server"},
          {"classic_poll", "the 20 ms tick that made the disc visible"}}},
        {"frame_counter", "Display frame counter at the frame that showed the disc", "", {}},
        {"frame_stamp_us", "Server stamp of that frame on the monotonic clock", "us", {}},
        {"onset_lateness_ms", "Onset less the press plus the drawn delay", "ms", {}},
        {"frame_missed", "1 when that frame came later than the one asked for", "", {}},
        {"frame_copied", "1 when the picture was copied rather than flipped", "", {}},
        {"release_stamp", "How the left release was stamped", "", StampLevels},
        {"second_button_stamp", "How the right press was stamped", "", StampLevels},
        {"status",
         "How the trial ended",
         "",
         {{"measured", "both times taken"},
          {"early_release", "the left button came up before the disc"},
          {"abandoned", "a left press started the next trial before the right press"}}},
        {"delay_range_start_ms", "Shortest delay in force when the delay was drawn", "ms", {}},
        {"delay_range_end_ms", "Longest delay in force when the delay was drawn", "ms", {}},
        {"timing_mode",
         "Timing mode in force",
         "",
         {{"precise", "precise timing on"}, {"classic", "precise timing off"}}},
        {"press_utc", "Left press on the wall clock, UTC, ISO 8601", "", {}},
        {"press_ns", "Left press on the monotonic clock", "ns", {}},
        {"onset_ns", "Onset on the monotonic clock", "ns", {}},
        {"release_ns", "Left release on the monotonic clock", "ns", {}},
        {"second_button_ns", "Right press on the monotonic clock", "ns", {}},
        {"foreperiod_ms", "Press to onset: the foreperiod given", "ms", {}},
        {"held_ms", "Press to release", "ms", {}},
        {"release_device", "Where the left release came from", "", DeviceLevels},
        {"second_button_device", "Where the right press came from", "", DeviceLevels},
        {"sensor_onset_ns", "Light sensor's onset of the disc on the monotonic clock", "ns", {}},
        {"sensor_onset_lag_ms", "Recorded onset to the light sensor's onset", "ms", {}},
        {"sensor_release_ns",
         "Microphone's click of the left release on the monotonic clock",
         "ns",
         {}},
        {"sensor_release_lag_ms", "Click of the left release to its recorded stamp", "ms", {}},
        {"sensor_second_button_ns",
         "Microphone's click of the right press on the monotonic clock",
         "ns",
         {}},
        {"sensor_second_button_lag_ms", "Click of the right press to its recorded stamp", "ms", {}},
    };
    return columns;
}

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character below; the unsigned value prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            // The escape takes six characters and a closing null, so eight bytes hold it.
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            json += escaped.data();
        } else {
            json += c;
        }
    }
    return json + '"';
}

// Exchanges a field that is "NA" as a whole; a longer text that merely contains those letters
// stays.
std::string BidsField(const std::string& field) {
    return field == NotKnownField ? std::string(BidsNotKnown) : field;
}

std::string DatasetDescriptionText() {
    return "{\n  \"Name\": \"Kelvora simple visual reaction times\",\n  \"BIDSVersion\": " +
           JsonString(BidsVersion) + ",\n  \"DatasetType\": \"raw\"\n}\n";
}

} // namespace

// Drops the characters that are not ASCII letters or digits: "P-01_b" becomes "P01b". BIDS names
// use "-" and "_" as separators, so neither may stay in a label.
std::string BidsLabel(std::string_view participant) {
    std::string label;
    for (const char c : participant) {
        // isalnum follows the locale and may accept bytes above 0x7F; the second test keeps them
        // out, so "Zoë" in UTF-8 becomes "Zo".
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 &&
            static_cast<unsigned char>(c) < 0x80) {
            label += c;
        }
    }
    return label;
}

// The attempt becomes the run number, so another attempt gives another name: label P01 and attempt
// 2 give "sub-P01/beh/sub-P01_task-simplert_run-2_beh.tsv". The path is relative. Without a usable
// label it is empty and why holds the reason; otherwise why is left untouched.
std::filesystem::path BidsRunFileLayout::Name(const RunFileHeader& header, int attempt,
                                              std::string& why) const {
    const std::string label = BidsLabel(header.Participant);
    if (label.empty()) {
        why = "a BIDS file needs a participant label with letters or digits";
        return {};
    }
    const std::string subject = "sub-" + label;
    return std::filesystem::path(subject) / "beh" /
           (subject + "_task-simplert_run-" + std::to_string(attempt) + "_beh.tsv");
}

// The table starts with its titles at once; facts about the run wait for the sidecar.
std::string BidsRunFileLayout::Header(const RunFileHeader& /*header*/) const {
    return std::string(RunFileColumnTitles) + '\n';
}

// Cuts the plain line at its tabs and final newline, translates each field and puts the same
// separator back: "3\tNA\t250\n" becomes "3\tn/a\t250\n".
std::string BidsRunFileLayout::Row(const RecordedMeasurement& trial, const ClockAnchor& anchor,
                                   bool preciseTiming) const {
    const std::string line = RunFileLine(trial, anchor, preciseTiming);
    std::string row;
    std::size_t start = 0;
    while (start < line.size()) {
        // RunFileLine ends its line with a newline, so a separator is found for the last field
        // too. Without it, end would be npos and line[end] would read outside the string.
        const std::size_t end = line.find_first_of("\t\n", start);
        row += BidsField(line.substr(start, end - start)) + line[end];
        start = end + 1;
    }
    return row;
}

// Empty, because a comment line would break the table. The rows still carry the timing mode and
// the delay range in force.
std::string BidsRunFileLayout::SettingLine(const SettingText& /*setting*/,
                                           std::int32_t /*fromTrial*/) const {
    return {};
}

// Empty for the same reason: a line after the last trial would be read as one more row.
std::string BidsRunFileLayout::EndLine(const RunEnd& /*end*/) const {
    return {};
}

// The sidecar keeps the run file's folder and name, "_beh.tsv" turning into "_beh.json", which is
// how BIDS pairs the two. The dataset description is a bare name, not joined to the run file's
// folder.
std::vector<std::pair<std::filesystem::path, std::string>>
BidsRunFileLayout::FilesAtEnd(const RunFileHeader& header,
                              const std::filesystem::path& runFile) const {
    std::filesystem::path sidecar = runFile;
    sidecar.replace_extension(".json");
    return {{sidecar, BidsSidecarText(header)},
            {"dataset_description.json", DatasetDescriptionText()}};
}

// Builds the JSON by appending. From the optional members on, the comma is written in front of a
// member and not after the one before, so a member left out leaves no stray comma behind.
std::string BidsSidecarText(const RunFileHeader& header) {
    const SystemFacts& system = header.System;
    std::string json = "{\n  \"TaskName\": \"simplert\",\n";
    json += "  \"StimulusPresentation\": {\n";
    json += "    \"SoftwareName\": \"Kelvora\",\n";
    json += "    \"SoftwareVersion\": " + JsonString(header.ProgramVersion) + ",\n";
    json += "    \"OperatingSystem\": " +
            JsonString(system.OperatingSystem + ' ' + system.OperatingSystemVersion) + ",\n";
    // Both sides must be known for a text such as "1920x1080"; with one missing the whole value is
    // "n/a".
    json +=
        "    \"ScreenResolution\": " + JsonString(header.Screen.Width && header.Screen.Height
                                                      ? std::to_string(*header.Screen.Width) + 'x' +
                                                            std::to_string(*header.Screen.Height)
                                                      : std::string(BidsNotKnown));
    if (header.RefreshHz) {
        // Written without quotes, as a JSON number; an unknown rate leaves the key out.
        json += ",\n    \"ScreenRefreshRate\": " + ThreeDecimals(*header.RefreshHz);
    }
    json += "\n  }";
    for (const ColumnDescription& column : Columns()) {
        json += ",\n  " + JsonString(column.Name) +
                ": {\n    \"Description\": " + JsonString(column.Description);
        if (!column.Units.empty()) {
            json += ",\n    \"Units\": " + JsonString(column.Units);
        }
        if (!column.Levels.empty()) {
            json += ",\n    \"Levels\": {";
            for (std::size_t i = 0; i < column.Levels.size(); ++i) {
                // The first level opens the list without a comma; the later ones bring theirs
                // along.
                json += (i == 0 ? "\n      " : ",\n      ") + JsonString(column.Levels[i].first) +
                        ": " + JsonString(column.Levels[i].second);
            }
            json += "\n    }";
        }
        json += "\n  }";
    }
    return json + "\n}\n";
}

} // namespace kelvora
