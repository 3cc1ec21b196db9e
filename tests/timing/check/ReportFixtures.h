/*
 * Supplies the measurements the report tests start from and the means to alter and read them.
 * LabMeasurements builds a new, fully good set on each call, which a test changes, for instance
 * with WaylandWith, before it is assessed; FindLine then picks one quantity's line from the
 * report.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FrameReports.h"
#include "timing/PresentationFeedback.h"
#include "timing/check/TimingMeasurements.h"
#include "timing/check/TimingReport.h"

namespace kelvora {

// Whether a graphics driver stands behind Xvfb is left unread here; the lab's server has one.
inline const XServerFacts Xvfb{
    "The X.Org Foundation",
    {"BIG-REQUESTS", "Composite", "GLX", "MIT-SHM", "Present", "RANDR", "XTEST"},
    std::nullopt};
inline const XServerFacts LabXorg{
    "The X.Org Foundation",
    {"Composite", "DRI2", "DRI3", "GLX", "Present", "RANDR", "XFree86-VidModeExtension"},
    1};

// A well-set lab PC: every line good.
inline TimingMeasurements LabMeasurements() {
    using namespace std::chrono_literals;
    TimingMeasurements m;
    // 151 reports span 150 intervals of 8.333 ms on average, or 120.0 Hz, which has to agree with
    // the claimed rate below for the line to be good.
    m.Frames = AlternatingFrames(151, 8'333, 50);
    m.ClaimedRefreshHz = 120.0;
    m.FullScreenPresent = PresentMode::Flip;
    m.CompositorRunning = false;
    m.Session = DisplaySession::X11;
    m.XServer = LabXorg;
    m.ClockResolution = 1ns;
    m.ClockGaps = BusyReadGaps{2s, 80us, 0};
    m.TimerLateness = std::vector<std::chrono::nanoseconds>(100, 300us);
    m.ServerTime = ServerTimeSample{1000, 1000ms + 200us, 1000ms + 500us};
    m.DevicePixelRatio = 1.0;
    m.ScreenCount = 1;
    m.VirtualMachine = VirtualMachineFacts{false, "OptiPlex 7090", "", false};
    m.CpuGovernors = std::vector<std::string>{"performance", "performance"};
    m.PreciseTiming =
        PreciseTimingParts{true, true, InputThreadPriority{ThreadScheduling::Realtime, 20, true}};
    // A mouse reporting at 1000 Hz, moved for half a second.
    m.MotionArrivals.emplace();
    // The odd reports come 40 us late, so the gaps alternate between 0.96 and 1.04 ms and average
    // 1 ms.
    for (int i = 1; i <= 500; ++i) {
        m.MotionArrivals->push_back(10s + i * 1ms + (i % 2) * 40us);
    }
    return m;
}

using Q = ReportQuantity;

// Returns null when the report has no such line. The pointer leads into report.Lines, so the
// report must outlive it and its lines must not be changed meanwhile.
inline const ReportLine* FindLine(const TimingReport& report, ReportQuantity quantity) {
    const auto line =
        std::find_if(report.Lines.begin(), report.Lines.end(),
                     [quantity](const ReportLine& l) { return l.Quantity == quantity; });
    return line == report.Lines.end() ? nullptr : &*line;
}

namespace flags = presentation_flags;
inline constexpr std::uint32_t Monotonic = CLOCK_MONOTONIC;
// ZeroCopy is left out so that a test can add it per frame.
inline constexpr std::uint32_t Hardware =
    flags::Vsync | flags::HardwareClock | flags::HardwareCompletion;

// A Wayland desktop whose compositor reported the check's frames with these flags.
inline void WaylandWith(TimingMeasurements& m, std::uint32_t clock,
                        std::vector<std::uint32_t> presented) {
    // XServer keeps the lab's value. The list holds one set of flags per frame; an empty one means
    // that none was reported.
    m.Session = DisplaySession::Wayland;
    m.Compositor = WaylandCompositorFacts{"sway", clock, std::move(presented), true};
}

} // namespace kelvora
