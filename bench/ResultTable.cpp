/*
 * Writes the summarised rows twice in one pass: as an aligned table on standard output and as
 * lines of the CSV file. A heading states the run's conditions first, so that a saved table can be
 * read by itself. The table puts both modes on one line, while the CSV has one line per metric and
 * mode and repeats the options and load on each.
 */
#include "ResultTable.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "FigureText.h"
#include "ModeResults.h"
#include "Statistics.h"

namespace kelvora::bench {
namespace {

// Puts the options that set the run's conditions into one phrase for the heading. The switches
// that hide something from the program are named only when they are on.
std::string Condition(const BenchOptions& options) {
    std::ostringstream text;
    text << (options.hidden ? "instructions and fixation point hidden"
                            : "instructions and fixation point shown")
         << ", accessibility bridge " << (options.accessibility ? "on" : "off") << ", "
         << (options.xorg ? "X.Org (dummy driver)" : "Xvfb") << " at "
         << ServerFramesPerSecond(options) << " Hz"
         << (options.withoutPresent ? ", Present extension hidden from the program" : "")
         << (options.withoutInputThread ? ", input thread hidden from the program" : "");
    // Sway is named explicitly and any other nested choice reads as Weston, so a new compositor
    // needs its own case here.
    if (options.nested != BenchOptions::Nested::None) {
        text << ", the program "
             << (options.xwayland ? "through XWayland of " : "a native Wayland client of ")
             << (options.nested == BenchOptions::Nested::Sway ? "sway" : "Weston")
             << " nested in the X server (no start-up figures)";
    }
    return text.str();
}

} // namespace

void Report(const std::vector<Row>& rows, const BenchOptions& options, long cores,
            double loadBefore, double loadAfter) {
    std::cout << "Kelvora benchmark: " << options.trials << " trials per mode, delay "
              << options.delayMs << " ms, " << options.launches << " launches per mode; "
              << Condition(options) << "; " << cores << " cores, load average " << loadBefore
              << " before, " << loadAfter << " after\n"
              << "The first seven rows keep the trials whose brackets are all narrower than "
              << BracketLimit.count() << " ms; \"out\" counts the others.\n\n";
    constexpr int MetricWidth = 42;
    constexpr int CountWidth = 6;
    constexpr int OutWidth = 5;
    constexpr int FigureWidth = 9;
    // The width of all that columns() writes for one mode: 6 + 5 + 4 * 9 + 2 = 49 characters. A
    // column added there must be added here too, or the second mode's name no longer stands above
    // its figures.
    constexpr int ModeWidth = CountWidth + OutWidth + 4 * FigureWidth + 2;
    const auto columns = [](const std::string& count, const std::string& out,
                            const std::array<std::string, 4>& figures) {
        // A width holds for the next item only and so is set before each one, while left or right
        // alignment stays until changed. The callers therefore switch to right alignment before
        // they come here.
        std::cout << std::setw(CountWidth) << count << std::setw(OutWidth) << out;
        for (const auto& figure : figures) {
            std::cout << std::setw(FigureWidth) << figure;
        }
        std::cout << "  ";
    };
    // The empty cell keeps the space above the metric names free, and padding the first mode's
    // name to ModeWidth places the second name at the start of its own group.
    std::cout << std::left << std::setw(MetricWidth) << "" << std::setw(ModeWidth) << ModeNames[0]
              << ModeNames[1] << '\n'
              << std::setw(MetricWidth) << "metric" << std::right;
    for (std::size_t mode = 0; mode < Modes.size(); ++mode) {
        columns("n", "out", {"median", "p95", "p99", "max"});
    }
    std::cout << '\n';
    // Opening the file this way empties an existing one, so it holds the rows of this run alone.
    std::ofstream csv(options.csv);
    // These names and the values streamed in the loop below are matched by position only, so a
    // column must be added or moved in both places.
    csv << "metric,unit,mode,count,left_out,median,p95,p99,max,trials,fps,a11y,hidden,"
           "without_present,without_input_thread,server,cores,load_before,load_after\n";
    for (const Row& row : rows) {
        // The name and unit are joined before they are printed, because the width applies to a
        // single item: "CPU while idle (%)" has 18 characters and is padded to 42.
        std::cout << std::left << std::setw(MetricWidth) << row.metric + " (" + row.unit + ")"
                  << std::right;
        for (std::size_t mode = 0; mode < Modes.size(); ++mode) {
            const FilteredSummary& figure = row.byMode[mode];
            const Summary& s = figure.summary;
            // With no samples there is no measured figure, and Shown is told so, since a 0 could
            // also be a real result.
            const bool none = s.count == 0;
            columns(std::to_string(s.count), std::to_string(figure.leftOut),
                    {Shown(s.median, none), Shown(s.p95, none), Shown(s.p99, none),
                     Shown(s.maximum, none)});
            // The metric is quoted but quotes inside it are not escaped, so a metric's name must
            // not contain a double quote.
            csv << '"' << row.metric << "\"," << row.unit << ',' << ModeNames[mode] << ','
                << s.count << ',' << figure.leftOut << ',' << Shown(s.median, none, "") << ','
                << Shown(s.p95, none, "") << ',' << Shown(s.p99, none, "") << ','
                << Shown(s.maximum, none, "") << ',' << options.trials << ','
                << ServerFramesPerSecond(options) << ',' << options.accessibility << ','
                << options.hidden << ',' << options.withoutPresent << ','
                << options.withoutInputThread << ',' << (options.xorg ? "xorg" : "xvfb") << ','
                << cores << ',' << loadBefore << ',' << loadAfter << '\n';
        }
        std::cout << '\n';
    }
    std::cout << "\nCSV: " << options.csv.string() << '\n';
}

} // namespace kelvora::bench
