/*
 * Checks the sentence that tells the user how many rows were copied. Rows are written into a real
 * ResultsTable, FilledRowCount turns the fill position into a row count, and CopiedRowsSentence
 * puts that count into words, so the two are tested together.
 */
#include "table/CopyReport.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "table/ResultsTable.h"

namespace kelvora {
namespace {

struct CopyCase {
    const char* name;
    std::int32_t writtenRows;
    // One past the last row to count: position 4 over five written rows gives 3. Positions of 1 or
    // less give 0, and 40 over three rows stops at 3.
    std::int32_t measurementNumber;
    std::string sentence;
};

// From the table and the fill position to the sentence, as the copy button reports it.
TEST(CopyReport, SentenceNamesTheRowsThatWereCopied) {
    const std::vector<CopyCase> cases{
        {"fresh table", 0, 1, "The table is empty: the clipboard was emptied."},
        {"one row", 1, 2, "1 row copied to the clipboard."},
        {"two rows", 2, 3, "2 rows copied to the clipboard."},
        {"middle of a run", 5, 4, "3 rows copied to the clipboard."},
        {"whole run of twelve", 12, 13, "12 rows copied to the clipboard."},
        {"fill position beyond the table", 3, 40, "3 rows copied to the clipboard."},
        {"fill position zero", 3, 0, "The table is empty: the clipboard was emptied."},
        {"lowest fill position", 3, std::numeric_limits<std::int32_t>::min(),
         "The table is empty: the clipboard was emptied."},
        {"a thousand rows", 1000, 1001, "1000 rows copied to the clipboard."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsTable table;
        table.SetUp(4);
        // The table is set up with three data rows, so the longer cases rely on it growing.
        for (std::int32_t row = 1; row <= c.writtenRows; ++row) {
            table.WriteMeasurementRow(row, 250, 180.5, ".");
        }
        EXPECT_EQ(CopiedRowsSentence(table.FilledRowCount(c.measurementNumber)), c.sentence);
    }
}

} // namespace
} // namespace kelvora
