#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "results/RunStatistics.h"

namespace kelvora {

using SummaryRow = std::vector<std::string>;

// The figures of a run as rows of texts: a title row naming the two times, one row per figure
// with its name and the value for each time, and a last row with the early releases. Times are
// rounded to the microsecond and written with the given decimal separator; a figure that the
// run cannot give yet is written as `missing`.
std::vector<SummaryRow> BuildSummaryRows(const RunStatistics& run,
                                         std::string_view decimalSeparator,
                                         std::string_view missing);

// One line per row, its cells separated by tabs, each line ending in CR LF: what a spreadsheet
// takes from the clipboard.
std::string SummaryText(const std::vector<SummaryRow>& rows);

} // namespace kelvora
