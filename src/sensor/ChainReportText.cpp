/*
 * Puts a chain check into words for the summary line, the plain text report and the check window's
 * failure message. The report is a head made from the check's title and origin, then one line for
 * each entry of the report in stored order, then the summary line, so the summary reads the same
 * alone as at the end of the report. No function keeps state between calls.
 */
#include "sensor/ChainReportText.h"

#include <cctype>
#include <chrono>
#include <string_view>

namespace kelvora {

std::string ChainQuantityName(ChainQuantity quantity) {
    switch (quantity) {
    case ChainQuantity::LightOnsetsFound:
        return "Light onsets found";
    case ChainQuantity::ClicksFound:
        return "Clicks found";
    case ChainQuantity::LightLag:
        return "Lag from the recorded onset to light";
    case ChainQuantity::ClickLag:
        return "Lag from the click to the stamp";
    case ChainQuantity::FramePlacement:
        return "Audio frames on the monotonic clock";
    case ChainQuantity::InputLatency:
        return "Input latency before the stamps";
    case ChainQuantity::Clipping:
        // Breaks to the return after the switch, which leaves no path without a string; a value
        // outside the enum would read as Clipping too.
        break;
    }
    return "Clipping";
}

std::string ChainCheckTitle(ChainCheckKind kind) {
    return kind == ChainCheckKind::Light ? "Light check" : "Microphone check";
}

std::string ChainSummaryLine(const ChainReport& report) {
    const std::string_view sensor = RuleOf(report.Kind).Sensor;
    std::string line =
        "Check with the " + std::string(sensor) + ": " + VerdictText(OverallVerdict(report));
    std::string weak;
    for (const ChainReportLine& reportLine : report.Lines) {
        // Good and NotMeasured lines are not named. With Caution on ClickLag and Poor on Clipping
        // the line ends in "; Lag from the click to the stamp, Clipping".
        if (reportLine.Judgement == Verdict::Caution || reportLine.Judgement == Verdict::Poor) {
            weak += (weak.empty() ? "" : ", ") + ChainQuantityName(reportLine.Quantity);
        }
    }
    return weak.empty() ? line : line + "; " + weak;
}

std::string ChainReportText(const ChainReport& report, const ReportOrigin& origin) {
    // "Kelvora light check", as the timing check's report opens with "Kelvora timing check".
    std::string title = ChainCheckTitle(report.Kind);
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    title.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(title.front())));
    std::string text = ReportHeadText("Kelvora " + title, origin);
    for (const ChainReportLine& line : report.Lines) {
        text += ReportLineText(ChainQuantityName(line.Quantity), line.Value, line.Judgement,
                               line.Meaning);
    }
    text += ChainSummaryLine(report) + "\n";
    return text;
}

std::string SensedOnsetsText(const ChainAnalysis& analysis) {
    std::string text;
    for (const std::chrono::nanoseconds onset : analysis.Sensed) {
        text += std::to_string(onset.count()) + "\n";
    }
    return text;
}

std::string RecordingFailedText(const std::string& why) {
    return "The sound card's input could not be recorded: " + why + ". Esc closes the check.";
}

} // namespace kelvora
