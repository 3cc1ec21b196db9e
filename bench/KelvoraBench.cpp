// Drives the built program as an independent observer would and reports, for the classic and the
// precise timing side by side, how exactly it measures, how fast it starts and what it costs while
// idle.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <unistd.h>

#include "BenchOptions.h"
#include "BenchRun.h"
#include "ModeResults.h"
#include "OnsetReport.h"
#include "ResultRows.h"
#include "ResultTable.h"

namespace {

// The first number in the file is the average over the last minute. If the file cannot be opened
// the result stays -1.
double LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = -1;
    file >> load;
    return load;
}

} // namespace

int main(int argc, char** argv) {
    using namespace kelvora;
    const auto options = bench::ParseBenchOptions(argc, argv);
    if (!options) {
        return 2;
    }
    try {
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        const double loadBefore = LoadAverage();
        const std::filesystem::path logs =
            std::filesystem::absolute(options->csv).parent_path() / "bench-logs";
        std::filesystem::create_directories(logs);
        bench::Results results;
        if (!bench::Measure(*options, logs, results)) {
            return 1;
        }
        bench::Report(bench::Rows(results), *options, cores, loadBefore, LoadAverage());
        const bench::ModeResults& precise = results[bench::Index(bench::Mode::Precise)];
        bench::ReportFrameChoice(precise);
        bench::WriteOnsets(precise, options->csv);
    } catch (const std::exception& error) {
        std::cerr << "benchmark failed: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
