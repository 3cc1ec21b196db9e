/*
 * Keeps the results as ready-made cell texts and joins them for the clipboard or a similar use.
 * SetUp sizes the table and writes the titles into row 0, and the constructor calls it, so that
 * row is present from the start. Measurements then fill rows by their number, and the text is
 * built from the rows below the current measurement number.
 */
#include "table/ResultsTable.h"

#include <algorithm>
#include <iterator>

#include "table/TextForms.h"

namespace kelvora {

namespace {

// Cell returns a reference, so the answer for a cell outside the table must outlive the call.
const std::string EmptyCell;

} // namespace

ResultsTable::ResultsTable() {
    SetUp(1);
}

void ResultsTable::SetUp(std::int32_t rowCount) {
    // At least one row, even for zero or a negative count: the line below and ClearDataTable both
    // need a first row.
    rows_.assign(static_cast<std::size_t>(std::max(rowCount, std::int32_t{1})), Row{});
    std::copy(Titles.begin(), Titles.end(), rows_.front().begin());
}

std::int32_t ResultsTable::RowCount() const {
    return static_cast<std::int32_t>(rows_.size());
}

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
    if (index >= rows_.size()) {
        // Skipped rows come in blank: writing row 5 into a table of three rows leaves six, with 3
        // and 4 empty. Growing may move the rows, so references from Cell do not survive it.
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
    // Measurement number 4 means rows 1 to 3 are filled. The upper bound is never below 0, as the
    // title row is always there.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(filled, 0, RowCount() - 1));
}

std::string ResultsTable::BuildDataTableText(std::int32_t measurementNumber) const {
    const std::int32_t filledRows = FilledRowCount(measurementNumber);
    std::string text;
    for (std::int32_t i = 1; i <= filledRows; ++i) {
        const Row& cells = rows_[static_cast<std::size_t>(i)];
        text += cells[0];
        text += '\t';
        text += cells[1];
        text += '\t';
        text += cells[2];
        text += " \r\n";
    }
    return text;
}

} // namespace kelvora
