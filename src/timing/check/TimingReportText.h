#pragma once

#include <string>
#include <string_view>

#include "clock/CivilTime.h"
#include "timing/check/ReportLine.h"

namespace kelvora {

// When, where and by which build of the program a report was made, as the system tells it.
struct ReportOrigin {
    CivilTime Made;
    std::string ComputerName;
    // The system's name and version, its kernel's name and version, and the CPU's architecture.
    std::string OperatingSystem;
    std::string KernelType;
    std::string KernelVersion;
    std::string CpuArchitecture;
    std::string ProgramVersion;
    std::string BuildTarget;
    std::string BuildDate;
    std::string BuildTime;
};

std::string QuantityName(ReportQuantity quantity);
std::string VerdictText(Verdict verdict);
// The head every copied report opens with: its title, then when, where and by which build.
std::string ReportHeadText(std::string_view title, const ReportOrigin& origin);
// One quantity as a line of a copied report: "name: value [verdict] meaning".
std::string ReportLineText(std::string_view name, const std::string& value, Verdict verdict,
                           const std::string& meaning);
// The report as plain text: its title and where it was made, one line per quantity, and the
// summary last.
std::string TimingReportText(const TimingReport& report, const ReportOrigin& origin);
// One line for the run files: the overall verdict and the quantities that pull it down.
std::string TimingCheckSummaryLine(const TimingReport& report);

} // namespace kelvora
