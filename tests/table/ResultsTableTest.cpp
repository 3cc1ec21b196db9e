/*
 * Checks the results grid apart from any window: how it is sized, how measurement rows are written
 * and cleared, and how its rows become clipboard text. Row 0 holds the titles and data begins at
 * row 1, so a measurement's number is also its row. Tests write through WriteMeasurementRow and
 * read back through Cell or the text builders. The builders take a measurement number that lies
 * one past the last row to copy, so 4 stands for rows 1 to 3.
 */
#include "table/ResultsTable.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

using Cells = std::array<std::string, 3>;

// Cell takes the column first, then the row. A row outside the table also reads as three empty
// texts, so comparing with EmptyRow doesn't prove that the row exists; RowCount has to show that.
Cells RowOf(const ResultsTable& table, std::int32_t row) {
    return {table.Cell(0, row), table.Cell(1, row), table.Cell(2, row)};
}

const Cells TitleRow{"Number", "Stimulus", "2nd button"};
const Cells EmptyRow{};

TEST(ResultsTableSetUp, TitlesAndRowCount) {
    // Row counts as NumberOfMeasurements + 1 gives them, also from odd settings.
    const std::vector<std::pair<std::int32_t, std::int32_t>> counts{
        {31, 31}, {2, 2}, {1, 1}, {0, 1}, {-5, 1}};
    for (const auto& [requested, expected] : counts) {
        ResultsTable table;
        table.SetUp(requested);
        EXPECT_EQ(table.RowCount(), expected) << requested;
        EXPECT_EQ(RowOf(table, 0), TitleRow) << requested;
    }
}

// SetUp(2) leaves columns 0 to 2 and rows 0 and 1, so each read here is one step past an edge and
// must give an empty text.
TEST(ResultsTableSetUp, CellOutsideTableIsEmpty) {
    ResultsTable table;
    table.SetUp(2);
    EXPECT_EQ(table.Cell(3, 0), "");
    EXPECT_EQ(table.Cell(-1, 0), "");
    EXPECT_EQ(table.Cell(0, 2), "");
    EXPECT_EQ(table.Cell(0, -1), "");
}

// Every test starts with four rows: the titles and the empty data rows 1 to 3.
class ResultsTableTest : public ::testing::Test {
protected:
    ResultsTableTest() { table.SetUp(4); }
    ResultsTable table;
};

TEST_F(ResultsTableTest, WriteFillsTheRowWithItsTexts) {
    table.WriteMeasurementRow(2, 245.123, 180.5, ",");
    EXPECT_EQ(RowOf(table, 2), (Cells{"2", "245,123", "180,5"}));
    EXPECT_EQ(RowOf(table, 1), EmptyRow);
    EXPECT_EQ(RowOf(table, 3), EmptyRow);
    EXPECT_EQ(table.RowCount(), 4);
}

// Row 6 is written into a table that ends at row 3. The table grows to seven rows, 0 to 6, and the
// skipped rows 4 and 5 stay empty.
TEST_F(ResultsTableTest, WriteBelowTheEndGrowsTheTable) {
    table.WriteMeasurementRow(6, 300, 0.25, ".");
    EXPECT_EQ(table.RowCount(), 7);
    EXPECT_EQ(RowOf(table, 6), (Cells{"6", "300", "0.25"}));
    EXPECT_EQ(RowOf(table, 4), EmptyRow);
    EXPECT_EQ(RowOf(table, 5), EmptyRow);
}

// The title row and negative rows are ignored, without growing the table or touching the titles.
// The smallest 32-bit value is included because arithmetic on it can overflow.
TEST_F(ResultsTableTest, RowsBeforeTheFirstDataRowAreNeverWritten) {
    for (const std::int32_t row : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        table.WriteMeasurementRow(row, 1, 2, ".");
        EXPECT_EQ(RowOf(table, 0), TitleRow) << row;
        EXPECT_EQ(table.RowCount(), 4) << row;
    }
}

// Writing row 5 grows the table to six rows, and clearing must leave it at six instead of
// returning to the four of SetUp.
TEST_F(ResultsTableTest, ClearEmptiesDataRowsAndKeepsTitlesAndSize) {
    table.WriteMeasurementRow(1, 245.123, 180.5, ".");
    table.WriteMeasurementRow(5, 230, 175.25, ".");
    table.ClearDataTable();
    EXPECT_EQ(table.RowCount(), 6);
    EXPECT_EQ(RowOf(table, 0), TitleRow);
    for (std::int32_t row = 1; row < table.RowCount(); ++row) {
        EXPECT_EQ(RowOf(table, row), EmptyRow) << row;
    }
    EXPECT_EQ(table.BuildDataTableText(1), "");
}

// writtenRows is how many rows the test fills, and filledRows how many of them FilledRowCount must
// report for measurementNumber.
struct ClipboardCase {
    const char* name;
    std::int32_t writtenRows;
    std::int32_t measurementNumber;
    std::int32_t filledRows;
    std::string expected;
};

// Three written rows with measurement number 3 give two lines, since only rows below the number
// count. A number past the end stops at the last row, and zero or a negative one gives nothing.
// The two extreme values guard the arithmetic around the number against overflow.
TEST_F(ResultsTableTest, ClipboardTextHasOneLinePerCountedFilledRow) {
    // Tabs part the cells, and a space stands before the line end; the comparison is exact, so
    // that space is part of the format.
    const std::string line1 = "1\t245.123\t180.5 \r\n";
    const std::string line2 = "2\t230\t175.25 \r\n";
    const std::string line3 = "3\t0\t1000 \r\n";
    const std::vector<ClipboardCase> cases{
        {"no row yet", 0, 1, 0, ""},
        {"one row", 1, 2, 1, line1},
        {"two of three rows", 3, 3, 2, line1 + line2},
        {"whole run", 3, 4, 3, line1 + line2 + line3},
        {"count beyond the table", 3, 9, 3, line1 + line2 + line3},
        {"count zero", 3, 0, 0, ""},
        {"count negative", 3, std::numeric_limits<std::int32_t>::min(), 0, ""},
        {"count at the largest value", 3, std::numeric_limits<std::int32_t>::max(), 3,
         line1 + line2 + line3},
    };
    const std::array<std::array<double, 2>, 3> times{{{245.123, 180.5}, {230, 175.25}, {0, 1000}}};
    for (const auto& c : cases) {
        table.SetUp(4);
        for (std::int32_t row = 1; row <= c.writtenRows; ++row) {
            const auto& [stimulus, second] = times[static_cast<std::size_t>(row - 1)];
            table.WriteMeasurementRow(row, stimulus, second, ".");
        }
        EXPECT_EQ(table.BuildDataTableText(c.measurementNumber), c.expected) << c.name;
        EXPECT_EQ(table.FilledRowCount(c.measurementNumber), c.filledRows) << c.name;
    }
}

// The separator is fixed when a row is written. Building the text formats nothing again, so rows
// written with different separators keep them side by side.
TEST_F(ResultsTableTest, ClipboardTextTakesTheCellTextsAsWritten) {
    table.WriteMeasurementRow(1, 245.123, 180.5, ",");
    table.WriteMeasurementRow(2, 230, 175.25, ".");
    EXPECT_EQ(table.BuildDataTableText(3), "1\t245,123\t180,5 \r\n2\t230\t175.25 \r\n");
}

// The fixture has room for data rows 1 to 3, so rows 4 and 5 exist only by growth, and number 6
// must still reach them.
TEST_F(ResultsTableTest, ClipboardTextIncludesGrownRows) {
    for (std::int32_t row = 1; row <= 5; ++row) {
        table.WriteMeasurementRow(row, row * 100, 0.5, ".");
    }
    EXPECT_EQ(table.BuildDataTableText(6), "1\t100\t0.5 \r\n2\t200\t0.5 \r\n3\t300\t0.5 \r\n"
                                           "4\t400\t0.5 \r\n5\t500\t0.5 \r\n");
}

// A TableCell is given as column, then row: {1, 2} is the Stimulus time of row 2.
struct ChosenCellsCase {
    const char* name;
    std::vector<TableCell> chosen;
    std::string expected;
};

// Choosing cells in the grid (all of it with Ctrl+A) copies them in the clipboard text's form.
TEST_F(ResultsTableTest, ChosenCellsGiveTheirRowsInTheClipboardForm) {
    // Five rows leave data row 4 unwritten, which gives the cases an empty row inside the table to
    // choose.
    table.SetUp(5);
    table.WriteMeasurementRow(1, 245.123, 180.5, ".");
    table.WriteMeasurementRow(2, 230, 175.25, ".");
    table.WriteMeasurementRow(3, 0, 1000, ".");
    const std::vector<ChosenCellsCase> cases{
        {"nothing chosen", {}, ""},
        {"one time, after its row's number", {{1, 2}}, "2\t230 \r\n"},
        {"in any order, columns in order, a row without a choice left out",
         {{2, 3}, {1, 3}, {2, 1}},
         "1\t180.5 \r\n3\t0\t1000 \r\n"},
        {"the same cell twice counts once", {{1, 1}, {1, 1}}, "1\t245.123 \r\n"},
        {"a number alone is its row", {{0, 2}}, "2 \r\n"},
        {"an empty row, the titles and cells outside the table give nothing",
         {{1, 4}, {1, 0}, {3, 1}, {-1, 2}, {1, 99}},
         ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table.BuildCellsText(4, c.chosen), c.expected) << c.name;
    }
    // Ctrl+A chooses the times of every row, the numbers being titles.
    std::vector<TableCell> every;
    // Column 0 is left out of the choice, yet the text must equal the full clipboard text, because
    // the row's number is put before its chosen times.
    for (std::int32_t row = 1; row < 5; ++row) {
        for (std::int32_t column = 1; column < 3; ++column) {
            every.push_back({column, row});
        }
    }
    EXPECT_EQ(table.BuildCellsText(4, every), table.BuildDataTableText(4));
    EXPECT_EQ(table.BuildCellsText(3, every), "1\t245.123\t180.5 \r\n2\t230\t175.25 \r\n")
        << "rows past the measurement number are not filled";
}

} // namespace
} // namespace kelvora
