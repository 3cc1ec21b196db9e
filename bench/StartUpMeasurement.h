#pragma once

#include <filesystem>

#include "BenchOptions.h"
#include "ModeResults.h"
#include "XServerSession.h"

namespace kelvora::bench {

// Start-up time and resident memory of one launch; idle CPU when asked for.
void MeasureStartUp(const BenchOptions& options, Mode mode, bool measureIdle,
                    e2e::XServerSession& session, const std::filesystem::path& logs,
                    ModeResults& results);

} // namespace kelvora::bench
