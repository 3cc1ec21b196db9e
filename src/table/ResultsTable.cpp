/*
 * Keeps the cells of the results grid as finished texts and turns the filled ones into
 * tab-separated lines. The constructor and SetUp leave at least the title row in rows_, and
 * clearing, counting and copying rely on it being there. Both text builders take the current
 * measurement number, treat the rows before it as filled and end in BuildCellsText, so whole and
 * partial copies share one format.
 */
#include "table/ResultsTable.h"

#include <algorithm>
#include <iterator>

#include "table/TextForms.h"

namespace kelvora {

namespace {

// Gives Cell something lasting to refer to when the position lies outside the table.
const std::string EmptyCell;

} // namespace

ResultsTable::ResultsTable() {
    SetUp(1);
}

// Every earlier measurement is dropped, and a count of 0 or less still gives the title row.
void ResultsTable::SetUp(std::int32_t rowCount) {
    rows_.assign(static_cast<std::size_t>(std::max(rowCount, std::int32_t{1})), Row{});
    std::copy(Titles.begin(), Titles.end(), rows_.front().begin());
}

std::int32_t ResultsTable::RowCount() const {
    return static_cast<std::int32_t>(rows_.size());
}

// The reference points into rows_, so it must not be kept across SetUp or a write that grows the
// table.
const std::string& ResultsTable::Cell(std::int32_t column, std::int32_t row) const {
    if (column < 0 || column >= ColumnCount || row < 0 || row >= RowCount()) {
        return EmptyCell;
    }
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void ResultsTable::WriteMeasurementRow(std::int32_t row, double stimulusTimeMs,
                                       double secondButtonTimeMs,
                                       std::string_view decimalSeparator) {
    if (row < 1) {
        return;
    }
    const auto index = static_cast<std::size_t>(row);
    // Writing row 5 into a table of 3 rows makes it 6 rows long, with rows 3 and 4 empty. The
    // reference to the row is taken only afterwards, since growing may move the rows.
    if (index >= rows_.size()) {
        rows_.resize(index + 1);
    }
    Row& cells = rows_[index];
    cells[0] = NumberText(row);
    cells[1] = TimeText(stimulusTimeMs, decimalSeparator);
    cells[2] = TimeText(secondButtonTimeMs, decimalSeparator);
}

void ResultsTable::ClearDataTable() {
    for (auto row = std::next(rows_.begin()); row != rows_.end(); ++row) {
        row->fill(std::string());
    }
}

std::int32_t ResultsTable::FilledRowCount(std::int32_t measurementNumber) const {
    // In 64 bits, so that the lowest measurement number cannot overflow.
    const std::int64_t filled = std::int64_t{measurementNumber} - 1;
    // In a table of 31 rows, measurement number 1 gives 0 filled rows, 5 gives 4 and 100 gives 30.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(filled, 0, RowCount() - 1));
}

std::string ResultsTable::BuildDataTableText(std::int32_t measurementNumber) const {
    std::vector<TableCell> every;
    for (std::int32_t row = 1; row <= FilledRowCount(measurementNumber); ++row) {
        for (std::int32_t column = 0; column < ColumnCount; ++column) {
            every.push_back({column, row});
        }
    }
    return BuildCellsText(measurementNumber, every);
}

std::string ResultsTable::BuildCellsText(std::int32_t measurementNumber,
                                         std::span<const TableCell> chosen) const {
    const std::int32_t filledRows = FilledRowCount(measurementNumber);
    // The extra entry lets a table row serve directly as the index, entry 0 staying unused.
    // Marking flags makes repeated cells count once and brings any order of choice into table
    // order.
    std::vector<std::array<bool, ColumnCount>> picked(static_cast<std::size_t>(filledRows) + 1);
    for (const TableCell& cell : chosen) {
        if (cell.Row >= 1 && cell.Row <= filledRows && cell.Column >= 0 &&
            cell.Column < ColumnCount) {
            picked[static_cast<std::size_t>(cell.Row)][static_cast<std::size_t>(cell.Column)] =
                true;
        }
    }
    std::string text;
    for (std::int32_t row = 1; row <= filledRows; ++row) {
        auto& columns = picked[static_cast<std::size_t>(row)];
        // This must come before the number column is switched on, or no row would ever be left
        // out.
        if (std::ranges::none_of(columns, [](bool on) { return on; })) {
            continue;
        }
        columns[NumberColumn] = true;
        bool first = true;
        for (std::int32_t column = 0; column < ColumnCount; ++column) {
            if (columns[static_cast<std::size_t>(column)]) {
                // With only column 2 of row 4 chosen, the line is the row's number, a tab, the
                // second button's time, a space and CR LF.
                text += first ? "" : "\t";
                text += rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                first = false;
            }
        }
        text += " \r\n";
    }
    return text;
}

} // namespace kelvora
