#pragma once

#include <string>

#include "sensor/ChainAnalysis.h"
#include "timing/check/TimingReport.h"

namespace kelvora {

// The check's findings in the timing check's form: what was measured, its value, a verdict and
// what it means for the run's times, with what the audio path could not tell said as such.
TimingReport AssessChain(const ChainAnalysis& analysis);

// The report's first line: the check, its overall verdict and the quantities that pull it down.
std::string ChainSummaryLine(ChainCheckKind kind, const TimingReport& report);

// What the check window says when the sound card's input cannot be opened.
std::string RecordingFailedText(const std::string& why);

} // namespace kelvora
