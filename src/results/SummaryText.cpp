/*
 * Turns the statistics of a run into rows of text, and such rows into one tab-separated block.
 * BuildSummaryRows asks for both series once and formats their figures through FigureText, which
 * also covers a figure that is empty.
 */
#include "results/SummaryText.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "table/TextForms.h"

namespace kelvora {

namespace {

std::string FigureText(const std::optional<double>& ms, std::string_view decimalSeparator,
                       std::string_view missing) {
    if (!ms) {
        return std::string(missing);
    }
    constexpr double Step = 1e-3;
    // Rounds to whole thousandths first: 12.34567 becomes 12346 steps, and so 12.346.
    return TimeText(std::nearbyint(*ms / Step) * Step, decimalSeparator);
}

std::string CountText(std::size_t count) {
    // The cast assumes a count that fits in 32 bits.
    return NumberText(static_cast<std::int32_t>(count));
}

} // namespace

std::vector<SummaryRow> BuildSummaryRows(const RunStatistics& run,
                                         std::string_view decimalSeparator,
                                         std::string_view missing) {
    const SeriesStatistics stimulus = run.Stimulus();
    const SeriesStatistics secondButton = run.SecondButton();
    // Taking the figure as a member pointer reads the same one from both series, so the two
    // columns of a row cannot differ in meaning.
    const auto figureRow = [&](const char* name, std::optional<double> SeriesStatistics::*figure) {
        return SummaryRow{name, FigureText(stimulus.*figure, decimalSeparator, missing),
                          FigureText(secondButton.*figure, decimalSeparator, missing)};
    };
    // The last row has two cells instead of three, because early releases belong to neither
    // series; whoever reads the rows has to go by each row's own size.
    return {
        {"", "Stimulus", "2nd button"},
        {"Count", CountText(stimulus.Count), CountText(secondButton.Count)},
        figureRow("Mean (ms)", &SeriesStatistics::Mean),
        figureRow("Median (ms)", &SeriesStatistics::Median),
        figureRow("SD (ms)", &SeriesStatistics::StandardDeviation),
        figureRow("Minimum (ms)", &SeriesStatistics::Minimum),
        figureRow("Maximum (ms)", &SeriesStatistics::Maximum),
        {"Early releases", NumberText(run.EarlyReleases())},
    };
}

std::string SummaryText(const std::vector<SummaryRow>& rows) {
    std::string text;
    for (const SummaryRow& row : rows) {
        for (std::size_t cell = 0; cell < row.size(); ++cell) {
            // Tabs stand only between cells, so the title row, whose first cell is empty, begins
            // with a tab.
            if (cell > 0) {
                text += '\t';
            }
            text += row[cell];
        }
        text += "\r\n";
    }
    return text;
}

} // namespace kelvora
