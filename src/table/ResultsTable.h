#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

inline constexpr std::int32_t NumberColumnWidth = 60;
inline constexpr std::int32_t StimulusColumnWidth = 80;
inline constexpr std::int32_t SecondButtonColumnWidth = 80;

// A cell of the table by its column and row, the titles being row 0.
struct TableCell {
    std::int32_t Column = 0;
    std::int32_t Row = 0;
};

// The results of the current run as the cell texts the grid shows. Row 0 holds the titles;
// data row r holds measurement r. The texts are fixed when a row is written.
class ResultsTable {
public:
    static constexpr std::int32_t ColumnCount = 3;
    static constexpr std::size_t NumberColumn = 0;
    static constexpr std::array<std::int32_t, ColumnCount> ColumnWidths{
        NumberColumnWidth, StimulusColumnWidth, SecondButtonColumnWidth};
    static constexpr std::array<std::string_view, ColumnCount> Titles{"Number", "Stimulus",
                                                                      "2nd button"};

    ResultsTable();

    // rowCount includes the title row; a table always keeps at least that row.
    void SetUp(std::int32_t rowCount);
    std::int32_t RowCount() const;
    // Empty for a cell outside the table.
    const std::string& Cell(std::int32_t column, std::int32_t row) const;

    // Grows the table when the row lies below its end, so every measurement of a run has its
    // row even after the number of measurements was raised. Rows below 1 are never written.
    void WriteMeasurementRow(std::int32_t row, double stimulusTimeMs, double secondButtonTimeMs,
                             std::string_view decimalSeparator);
    // Empties every data row; the titles and the row count stay.
    void ClearDataTable();
    // Rows 1 to measurementNumber - 1, as far as they exist.
    std::int32_t FilledRowCount(std::int32_t measurementNumber) const;
    // The filled rows: the three cells separated by tabs, each line ending in a space and CR LF.
    std::string BuildDataTableText(std::int32_t measurementNumber) const;
    // The chosen cells of the filled rows in the same form: a row's number, which is drawn as a
    // title and cannot be chosen, then its chosen cells in column order; rows in order, a row
    // without a chosen cell left out. Every time chosen gives the text above.
    std::string BuildCellsText(std::int32_t measurementNumber,
                               std::span<const TableCell> chosen) const;

private:
    using Row = std::array<std::string, ColumnCount>;
    std::vector<Row> rows_;
};

} // namespace kelvora
