/*
 * Turns a judged timing report into plain text for copying, and into a one-line summary. The full
 * text is the head, then one line per quantity in the report's order, then that same summary. The
 * head and line builders take strings and a verdict rather than a report, so they can be used
 * without one. Nothing is judged here: each line brings its verdict, and the overall one comes
 * from OverallVerdict.
 */
#include "timing/check/TimingReportText.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "timing/check/TimingReport.h"

namespace kelvora {

namespace {

// ISO 8601 with the offset, so that reports from labs in other time zones compare.
std::string DateTimeText(const CivilTime& t) {
    // The sign is printed on its own and the digits come from the absolute offset: -210 minutes
    // gives 210 / 60 = 3 and 210 % 60 = 30, so "-03:30". Dividing the signed value would put a
    // minus into both fields.
    const int offset = std::abs(t.UtcOffsetMinutes);
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d %02d:%02d:%02d %c%02d:%02d", t.Year,
                  t.Month, t.Day, t.Hour, t.Minute, t.Second, t.UtcOffsetMinutes < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return buffer.data();
}

} // namespace

std::string QuantityName(ReportQuantity quantity) {
    // There is no default label, so a compiler can warn when a new quantity has no name here. The
    // last case leaves the switch for the return below it, so that the function ends in a return.
    switch (quantity) {
    case ReportQuantity::WindowsUnderWine:
        return "Windows under Wine";
    case ReportQuantity::DisplayFrames:
        return "Display frames";
    case ReportQuantity::CompositorRefresh:
        return "Compositor refresh";
    case ReportQuantity::MissedFrames:
        return "Missed frames";
    case ReportQuantity::FullScreenPresent:
        return "Full-screen present";
    case ReportQuantity::Compositor:
        return "Compositor";
    case ReportQuantity::DisplayServer:
        return "Display server";
    case ReportQuantity::WaylandCompositor:
        return "Wayland compositor";
    case ReportQuantity::XServer:
        return "X server";
    case ReportQuantity::Renderer:
        return "Renderer";
    case ReportQuantity::ClockResolution:
        return "Clock resolution";
    case ReportQuantity::ClockGaps:
        return "Clock gaps";
    case ReportQuantity::TimerLateness:
        return "20 ms timer lateness";
    case ReportQuantity::TimerResolution:
        return "Timer resolution";
    case ReportQuantity::InputEventTime:
        return "Input event time";
    case ReportQuantity::DisplayScaling:
        return "Display scaling";
    case ReportQuantity::Screens:
        return "Screens";
    case ReportQuantity::VirtualMachine:
        return "Virtual machine";
    case ReportQuantity::CpuPowerSaving:
        return "CPU power saving";
    case ReportQuantity::PowerPlan:
        return "Power plan";
    case ReportQuantity::PreciseTiming:
        return "Precise timing";
    case ReportQuantity::InputThread:
        return "Input thread";
    case ReportQuantity::MouseReportRate:
        break;
    }
    return "Mouse report rate";
}

std::string VerdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Good:
        return "good";
    case Verdict::Caution:
        return "caution";
    case Verdict::Poor:
        return "poor";
    case Verdict::NotMeasured:
        break;
    }
    return "not measured";
}

std::string ReportHeadText(std::string_view title, const ReportOrigin& origin) {
    std::string text = std::string(title) + "\n";
    text += "Date and time: " + DateTimeText(origin.Made) + "\n";
    text += "Computer: " + origin.ComputerName + "\n";
    text += "Operating system: " + origin.OperatingSystem + ", " + origin.KernelType + " " +
            origin.KernelVersion + ", " + origin.CpuArchitecture + "\n";
    text += "Kelvora: " + origin.ProgramVersion + ", compiled for " + origin.BuildTarget +
            ", compilation date: " + origin.BuildDate + ", time: " + origin.BuildTime + "\n";
    return text;
}

std::string ReportLineText(std::string_view name, const std::string& value, Verdict verdict,
                           const std::string& meaning) {
    // The name is copied into a std::string first, so that + can join the parts to it.
    return std::string(name) + ": " + value + " [" + VerdictText(verdict) + "] " + meaning + "\n";
}

std::string TimingReportText(const TimingReport& report, const ReportOrigin& origin) {
    std::string text = ReportHeadText("Kelvora timing check", origin);
    for (const ReportLine& line : report.Lines) {
        text +=
            ReportLineText(QuantityName(line.Quantity), line.Value, line.Judgement, line.Meaning);
    }
    text += TimingCheckSummaryLine(report) + "\n";
    return text;
}

std::string TimingCheckSummaryLine(const TimingReport& report) {
    std::string text = "Timing check: " + VerdictText(OverallVerdict(report));
    // The outer loop sets the order of the groups, worst first, and the inner one keeps the
    // report's order within a group. Good lines are not named. Example: "Timing check: poor; poor:
    // Missed frames; caution: Timer resolution, Power plan".
    for (const Verdict verdict : {Verdict::Poor, Verdict::Caution, Verdict::NotMeasured}) {
        std::string names;
        for (const ReportLine& line : report.Lines) {
            if (line.Judgement == verdict) {
                names += (names.empty() ? "" : ", ") + QuantityName(line.Quantity);
            }
        }
        // A verdict that no line has adds no group, so a report with only good lines ends after
        // the overall verdict.
        if (!names.empty()) {
            text += "; " + VerdictText(verdict) + ": " + names;
        }
    }
    return text;
}

} // namespace kelvora
