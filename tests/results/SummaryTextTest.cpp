/*
 * Compares the complete summary text of a run with the expected table, byte for byte. Each case
 * records its rows and early releases in a RunStatistics, BuildSummaryRows turns that into cells,
 * and SummaryText joins the cells with tabs and ends the lines with CR LF. The decimal separator
 * and the text for a missing figure are chosen by the caller.
 */
#include "results/SummaryText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

struct Times {
    double stimulusMs;
    double secondButtonMs;
};

// separator stands between whole and decimal digits, not between columns; missing fills the cell
// of a figure that does not exist, such as the SD of a single row.
struct SummaryCase {
    std::string name;
    std::vector<Times> rows;
    int earlyReleases;
    std::string separator;
    std::string missing;
    std::string expected;
};

const std::string EnDash = "–";

TEST(SummaryText, TabSeparatedLinesWithATitleRow) {
    // The title row starts with a tab because its first cell is empty. In the case of 200 and 301
    // the deviations are 50.5 each, so the SD is the root of 5100.5, written as 71,418 with three
    // decimals.
    const std::vector<SummaryCase> cases{
        {"no rows",
         {},
         0,
         ".",
         EnDash,
         "\tStimulus\t2nd button\r\n"
         "Count\t0\t0\r\n"
         "Mean (ms)\t–\t–\r\n"
         "Median (ms)\t–\t–\r\n"
         "SD (ms)\t–\t–\r\n"
         "Minimum (ms)\t–\t–\r\n"
         "Maximum (ms)\t–\t–\r\n"
         "Early releases\t0\r\n"},
        {"one row: no spread, left empty",
         {{245.5, 180.25}},
         1,
         ",",
         "",
         "\tStimulus\t2nd button\r\n"
         "Count\t1\t1\r\n"
         "Mean (ms)\t245,5\t180,25\r\n"
         "Median (ms)\t245,5\t180,25\r\n"
         "SD (ms)\t\t\r\n"
         "Minimum (ms)\t245,5\t180,25\r\n"
         "Maximum (ms)\t245,5\t180,25\r\n"
         "Early releases\t1\r\n"},
        {"even count, comma",
         {{200, 100.5}, {301, 100}},
         2,
         ",",
         "",
         "\tStimulus\t2nd button\r\n"
         "Count\t2\t2\r\n"
         "Mean (ms)\t250,5\t100,25\r\n"
         "Median (ms)\t250,5\t100,25\r\n"
         "SD (ms)\t71,418\t0,354\r\n"
         "Minimum (ms)\t200\t100\r\n"
         "Maximum (ms)\t301\t100,5\r\n"
         "Early releases\t2\r\n"},
        // Figures rounded to the microsecond; whole milliseconds without a separator.
        {"odd count, point",
         {{245.123, 180.5}, {250.001, 175.25}, {240, 190.125}},
         0,
         ".",
         "",
         "\tStimulus\t2nd button\r\n"
         "Count\t3\t3\r\n"
         "Mean (ms)\t245.041\t181.958\r\n"
         "Median (ms)\t245.123\t180.5\r\n"
         "SD (ms)\t5.001\t7.544\r\n"
         "Minimum (ms)\t240\t175.25\r\n"
         "Maximum (ms)\t250.001\t190.125\r\n"
         "Early releases\t0\r\n"},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunStatistics run;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            // Trials count from 1; a row recorded as trial 0 would be ignored and missing from the
            // figures.
            run.Record(static_cast<std::int32_t>(i + 1), c.rows[i].stimulusMs,
                       c.rows[i].secondButtonMs);
        }
        for (int i = 0; i < c.earlyReleases; ++i) {
            run.CountEarlyRelease();
        }
        EXPECT_EQ(SummaryText(BuildSummaryRows(run, c.separator, c.missing)), c.expected);
    }
}

TEST(SummaryText, EveryRowButTheLastHasANameAndTwoValues) {
    RunStatistics run;
    run.Record(1, 250, 150);
    const std::vector<SummaryRow> rows = BuildSummaryRows(run, ".", "");
    // Eight rows: the title, the count, five figures and the early releases.
    ASSERT_EQ(rows.size(), 8u);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        EXPECT_EQ(rows[i].size(), 3u) << i;
    }
    // Early releases belong to the run and not to one of the two series, so this row has a single
    // value.
    EXPECT_EQ(rows.back(), (SummaryRow{"Early releases", "0"}));
}

} // namespace
} // namespace kelvora
