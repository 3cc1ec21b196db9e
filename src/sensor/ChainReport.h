#pragma once

#include "sensor/ChainAnalysis.h"
#include "timing/check/TimingReport.h"

namespace kelvora {

// The check's findings in the timing check's form: what was measured, its value, a verdict and
// what it means for the run's times, with what the audio path could not tell said as such.
TimingReport AssessChain(const ChainAnalysis& analysis);

} // namespace kelvora
