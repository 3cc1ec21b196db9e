#include "timing/check/TimingReport.h"

#include <algorithm>

#include "timing/check/DisplayLines.h"
#include "timing/check/InputLines.h"
#include "timing/check/MachineLines.h"
#include "timing/check/ReportRate.h"
#include "timing/check/TimingFacts.h"
#include "timing/check/WindowsLines.h"

namespace kelvora {

TimingReport AssessTiming(const TimingMeasurements& m) {
    const TimingFacts facts = DecideTimingFacts(m);
    TimingReport report;
    std::vector<ReportLine>& lines = report.Lines;
    const bool waylandClient = facts.Server == DisplayServerKind::Wayland;
    // The report's main warning where there is one: nothing below holds for Windows itself.
    if (m.WineVersion) {
        lines.push_back(WineLine(*m.WineVersion));
    }
    // Windows has no display server to ask: its compositor's timing tells the refresh, and no
    // X server stands behind the window.
    const bool displayServer = !m.Windows;
    if (displayServer) {
        lines.push_back(FramesLine(m, facts));
    } else {
        lines.push_back(CompositorRefreshLine(m));
    }
    lines.push_back(MissedFramesLine(m, facts));
    // A Wayland client has no X server to ask: the compositor's line says how frames are shown.
    if (displayServer && !waylandClient) {
        lines.push_back(PresentLine(m));
        lines.push_back(CompositorLine(m, facts));
    }
    if (displayServer) {
        lines.push_back(SessionLine(facts));
    }
    // Only a Wayland desktop has a compositor to name, beside the display server's line.
    if (facts.WaylandDesktop) {
        lines.push_back(WaylandCompositorLine(m, facts));
    }
    if (displayServer && !waylandClient) {
        lines.push_back(XServerLine(m, facts));
        lines.push_back(RendererLine(m, facts));
    }
    for (ReportLine (*machineLine)(const TimingMeasurements&) :
         {ClockResolutionLine, ClockGapsLine, TimerLine}) {
        lines.push_back(machineLine(m));
    }
    if (m.Windows) {
        lines.push_back(TimerResolutionLine(m));
    }
    lines.push_back(InputStampLine(m, facts));
    for (ReportLine (*machineLine)(const TimingMeasurements&) :
         {ScalingLine, ScreensLine, VirtualMachineLine}) {
        lines.push_back(machineLine(m));
    }
    lines.push_back(m.Windows ? PowerPlanLine(m) : PowerSavingLine(m));
    lines.push_back(PreciseTimingLine(facts));
    lines.push_back(InputThreadLine(m, facts));
    lines.push_back(MouseReportRateLine(m, facts));
    return report;
}

Verdict WorseVerdict(Verdict a, Verdict b) {
    for (const Verdict verdict : {Verdict::Poor, Verdict::Caution, Verdict::Good}) {
        if (a == verdict || b == verdict) {
            return verdict;
        }
    }
    return Verdict::NotMeasured;
}

Verdict OverallVerdict(const TimingReport& report) {
    Verdict worst = Verdict::NotMeasured;
    for (const ReportLine& line : report.Lines) {
        worst = WorseVerdict(worst, line.Judgement);
    }
    return worst;
}

} // namespace kelvora
