#pragma once

#include <filesystem>
#include <random>

#include "BenchOptions.h"
#include "ModeResults.h"
#include "WaylandSession.h"
#include "XServerSession.h"

namespace kelvora::bench {

// One launch's trials inside the nested compositor: the host's pointer drives them, the host's
// screen shows the disc, and the program's run file holds its figures and the compositor's stamp.
bool MeasureNestedTrials(const BenchOptions& options, Mode mode, int count,
                         e2e::XServerSession& host, e2e::WaylandSession& session,
                         const std::filesystem::path& logs, std::mt19937& random,
                         ModeResults& results);

} // namespace kelvora::bench
