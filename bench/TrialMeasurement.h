#pragma once

#include <filesystem>
#include <random>

#include "BenchOptions.h"
#include "ModeResults.h"
#include "XServerSession.h"

namespace kelvora::bench {

// One launch's trials with the delay fixed; the observer's moments against the program's table.
bool MeasureTrials(const BenchOptions& options, Mode mode, int count, e2e::XServerSession& session,
                   const std::filesystem::path& logs, std::mt19937& random, ModeResults& results);

} // namespace kelvora::bench
