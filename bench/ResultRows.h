#pragma once

#include <array>
#include <string>
#include <vector>

#include "ModeResults.h"
#include "TrialComparison.h"

namespace kelvora::bench {

// One metric of the report, summarised in both modes.
struct Row {
    std::string metric;
    std::string unit;
    std::array<FilteredSummary, 2> byMode;
};

// The error rows keep the trials whose brackets are narrow enough; the others show every trial.
std::vector<Row> Rows(const Results& results);

} // namespace kelvora::bench
