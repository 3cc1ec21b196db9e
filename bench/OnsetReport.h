#pragma once

#include <filesystem>

#include "ModeResults.h"

namespace kelvora::bench {

// Whether the program took the first frame due at or after the due moment, judged on the
// simulated clock's own grid: one line on standard output.
void ReportFrameChoice(const ModeResults& precise);

// Every precise onset's parts, one line a trial, for a closer look at the tails: a CSV file
// beside the summary's.
void WriteOnsets(const ModeResults& precise, const std::filesystem::path& summaryCsv);

} // namespace kelvora::bench
