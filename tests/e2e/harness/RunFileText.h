#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvora::e2e {

// A run file as the program writes it: '#' lines of a name, a tab and a value (the first names
// the program), then a line of column titles and one tab-separated line per measurement.
struct RunFileText {
    std::map<std::string, std::string> header;
    std::vector<std::string> titles;
    // Each trial's fields by their column titles, in the file's order.
    std::vector<std::map<std::string, std::string>> trials;
    // The measured ones among them: the rows of the Data page's table.
    std::vector<std::map<std::string, std::string>> rows;
    // The '#' lines among and after the rows (a setting's change, the run's end), split at the
    // tabs, without the "# ".
    std::vector<std::vector<std::string>> notes;
};

// Nothing when the text has another shape: a line with another number of fields than the
// titles.
std::optional<RunFileText> ParseRunFileText(const std::string& text);

// The one run file the program saved below its data folder (XDG_DATA_HOME); nothing while there is
// none, or more than one.
std::optional<RunFileText> ReadOnlyRunFile(const std::filesystem::path& dataHome);

// A response's stamp source under the one in force: the input thread's arrival, or where that
// missed the event's millisecond, the server's time fused with the handler's, as without the
// thread.
bool StampedAsInForce(const std::string& recorded, const std::string& inForce);

// A field as a number; nothing for a field that is not known ("NA") or not a number.
std::optional<double> FieldNumber(const std::string& field);

// Waits for the one run file below the data folder to hold that many measurements; nothing when
// it holds another number by the timeout.
std::optional<RunFileText> WaitForMeasurements(const std::filesystem::path& dataHome,
                                               std::size_t measurements,
                                               std::chrono::milliseconds timeout);

} // namespace kelvora::e2e
