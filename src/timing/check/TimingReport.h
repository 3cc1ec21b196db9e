#pragma once

#include <string>
#include <vector>

#include "timing/check/TimingMeasurements.h"

namespace kelvora {

enum class Verdict { Good, Caution, Poor, NotMeasured };

// One quantity of the report: what was measured, its value, and what it means for reaction times.
struct ReportLine {
    std::string Quantity;
    std::string Value;
    Verdict Judgement = Verdict::NotMeasured;
    std::string Meaning;
};

struct TimingReport {
    std::vector<ReportLine> Lines;
};

TimingReport AssessTiming(const TimingMeasurements& measurements);

std::string VerdictText(Verdict verdict);
// The worst verdict of the measured lines; good when nothing could be measured is never said.
Verdict OverallVerdict(const TimingReport& report);
// The report as plain text, one line per quantity and the summary last.
std::string TimingReportText(const TimingReport& report);
// One line for the run files: the overall verdict and the quantities that pull it down.
std::string TimingCheckSummaryLine(const TimingReport& report);

} // namespace kelvora
