#pragma once

#include <vector>

#include "BenchOptions.h"
#include "ResultRows.h"

namespace kelvora::bench {

// The rows as one table, the modes side by side, on standard output, and one line per metric and
// mode in the options' CSV file, each with the condition and the machine's load.
void Report(const std::vector<Row>& rows, const BenchOptions& options, long cores,
            double loadBefore, double loadAfter);

} // namespace kelvora::bench
