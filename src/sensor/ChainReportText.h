#pragma once

#include <string>

#include "sensor/ChainReport.h"
#include "timing/check/TimingReportText.h"

namespace kelvora {

std::string ChainQuantityName(ChainQuantity quantity);
// The check's name, as its window and its report's head give it.
std::string ChainCheckTitle(ChainCheckKind kind);
// The check, its overall verdict and the quantities that pull it down.
std::string ChainSummaryLine(const ChainReport& report);
// The report as plain text: its title and where it was made, one line per quantity, and the
// summary last, as the timing check's.
std::string ChainReportText(const ChainReport& report, const ReportOrigin& origin);

// Each onset the sensor found, in nanoseconds of the monotonic clock, one a line: what a
// benchmark compares with the moments a simulated sensor played.
std::string SensedOnsetsText(const ChainAnalysis& analysis);

// What the check window says when the sound card's input cannot be opened.
std::string RecordingFailedText(const std::string& why);

} // namespace kelvora
