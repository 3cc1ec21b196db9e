#pragma once

#include <filesystem>

#include "BenchOptions.h"
#include "ModeResults.h"

namespace kelvora::bench {

// The whole run in the condition the options ask for: the display server, the trials in launches
// that alternate between the modes, then the fresh start-ups. False when the program or the
// condition failed, said on standard error.
bool Measure(const BenchOptions& options, const std::filesystem::path& logs, Results& results);

} // namespace kelvora::bench
