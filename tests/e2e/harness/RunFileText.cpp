/*
 * Turns the program's saved run file into titles, trials and notes that tests can check. Polling
 * reads the file afresh each time: the single .tsv below the data folder is located, loaded whole
 * and parsed line by line, with nothing kept between attempts. A missing, ambiguous or misshapen
 * file gives nothing, which the polling takes as not ready yet.
 */
#include "RunFileText.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "WaitFor.h"

namespace kelvora::e2e {
namespace {

// An empty line gives no fields at all, while "a", tab, tab gives three: "a" and two empty ones.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream text(line);
    for (std::string field; std::getline(text, field, '\t');) {
        fields.push_back(field);
    }
    // getline drops an empty last field.
    if (line.ends_with('\t')) {
        fields.emplace_back();
    }
    return fields;
}

} // namespace

std::optional<RunFileText> ParseRunFileText(const std::string& text) {
    RunFileText file;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("# ")) {
            // Titles mark the end of the header, so the same kind of line is a header entry before
            // them and a note after.
            if (!file.titles.empty()) {
                file.notes.push_back(Fields(line.substr(2)));
                continue;
            }
            // The tab is sought in the whole line, hence the 2 taken off: in "# mode", tab, "x" it
            // is at 6 and the name has 4 characters.
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos) {
                file.header[line.substr(2, tab - 2)] = line.substr(tab + 1);
            }
            continue;
        }
        const std::vector<std::string> fields = Fields(line);
        if (file.titles.empty()) {
            file.titles = fields;
            continue;
        }
        // A blank line after the titles fails here too, having no fields.
        if (fields.size() != file.titles.size()) {
            return std::nullopt;
        }
        std::map<std::string, std::string>& row = file.trials.emplace_back();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            row[file.titles[i]] = fields[i];
        }
        // A file of the first format has measurements only.
        if (const auto status = row.find("status");
            status == row.end() || status->second == "measured") {
            file.rows.push_back(row);
        }
    }
    return file;
}

bool StampedAsInForce(const std::string& recorded, const std::string& inForce) {
    return recorded == inForce || (inForce == "input_thread" && recorded == "server_time_fused");
}

std::optional<RunFileText> ReadOnlyRunFile(const std::filesystem::path& dataHome) {
    const std::filesystem::path runs = dataHome / "Orvantis" / "Kelvora";
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(runs)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(runs)) {
            if (entry.path().extension() == ".tsv") {
                files.push_back(entry.path());
            }
        }
    }
    if (files.size() != 1) {
        return std::nullopt;
    }
    std::ifstream stream(files.front(), std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return ParseRunFileText(text.str());
}

std::optional<double> FieldNumber(const std::string& field) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be consumed, so "12ms" is refused although 12 was read.
    if (error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<RunFileText> WaitForMeasurements(const std::filesystem::path& dataHome,
                                               std::size_t measurements,
                                               std::chrono::milliseconds timeout) {
    std::optional<RunFileText> file;
    // Too many rows also end the wait, and the exact comparison below then refuses them: 4 when 3
    // were asked for gives nothing at once.
    WaitFor(
        [&] {
            file = ReadOnlyRunFile(dataHome);
            return file && file->rows.size() >= measurements;
        },
        timeout, std::chrono::milliseconds(50));
    return file && file->rows.size() == measurements ? file : std::nullopt;
}

} // namespace kelvora::e2e
