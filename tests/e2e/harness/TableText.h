#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvora::e2e {

// One line of the results table's clipboard text.
struct TableRow {
    int number = 0;
    double stimulusMs = 0;
    double secondButtonMs = 0;
};

// Reads the clipboard text (per row: number, tab, stimulus time, tab, second-button time, space,
// CR LF) with a point as decimal separator; nothing when the text has another shape.
std::optional<std::vector<TableRow>> ParseTableText(const std::string& text);

} // namespace kelvora::e2e
