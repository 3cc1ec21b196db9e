#pragma once

#include <string>
#include <vector>

#include "sensor/ChainAnalysis.h"
#include "timing/check/ReportLine.h"

namespace kelvora {

// What a line of a sensor check's report is about, in the order the report gives them.
enum class ChainQuantity {
    LightOnsetsFound,
    ClicksFound,
    LightLag,
    ClickLag,
    FramePlacement,
    InputLatency,
    Clipping,
};

// One quantity of the check: what was measured, its value, and what it means for the run's times.
struct ChainReportLine {
    ChainQuantity Quantity = ChainQuantity::LightOnsetsFound;
    std::string Value;
    Verdict Judgement = Verdict::NotMeasured;
    std::string Meaning;
};

struct ChainReport {
    ChainCheckKind Kind = ChainCheckKind::Light;
    std::vector<ChainReportLine> Lines;
};

// The check's findings with a verdict each, with what the audio path could not tell said as such.
ChainReport AssessChain(const ChainAnalysis& analysis);

// The worst verdict of the measured lines, as the timing check judges its own.
Verdict OverallVerdict(const ChainReport& report);

} // namespace kelvora
