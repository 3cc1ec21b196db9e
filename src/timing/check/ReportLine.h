#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kelvora {

enum class Verdict { Good, Caution, Poor, NotMeasured };

// What a line of the report is about, in the order the report gives them.
enum class ReportQuantity {
    WindowsUnderWine,
    DisplayFrames,
    CompositorRefresh,
    MissedFrames,
    FullScreenPresent,
    Compositor,
    DisplayServer,
    WaylandCompositor,
    XServer,
    Renderer,
    ClockResolution,
    ClockGaps,
    TimerLateness,
    TimerResolution,
    InputEventTime,
    DisplayScaling,
    Screens,
    VirtualMachine,
    CpuPowerSaving,
    PowerPlan,
    PreciseTiming,
    InputThread,
    MouseReportRate,
};

// One quantity of the report: what was measured, its value, and what it means for reaction times.
struct ReportLine {
    ReportQuantity Quantity = ReportQuantity::DisplayFrames;
    std::string Value;
    Verdict Judgement = Verdict::NotMeasured;
    std::string Meaning;
};

struct TimingReport {
    std::vector<ReportLine> Lines;
};

inline ReportLine NotMeasured(ReportQuantity quantity, std::string why) {
    return {quantity, "could not measure", Verdict::NotMeasured, std::move(why)};
}

} // namespace kelvora
