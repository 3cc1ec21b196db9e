#pragma once

#include <filesystem>
#include <optional>

namespace kelvora::bench {

struct BenchOptions {
    std::filesystem::path program;
    std::filesystem::path csv = "kelvora-bench.csv";
    int trials = 200;
    // The delay fixed through the settings file (start and end equal), milliseconds.
    int delayMs = 1000;
    int launches = 10;
    int idleSeconds = 10;
    unsigned seed = 1;
    // Whether the program saves the run to a file while it is measured.
    bool saveRuns = true;
};

// --kelvora=PATH (required), --csv=PATH, --trials=N, --delay=MS, --launches=N, --idle=S, --seed=N,
// --save-runs=0|1.
std::optional<BenchOptions> ParseBenchOptions(int argc, char** argv);

} // namespace kelvora::bench
