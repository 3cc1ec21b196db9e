#include "timing/check/TimingReport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameReports.h"
#include "timing/PresentationFeedback.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

// Whether a graphics driver stands behind Xvfb is left unread here; the lab's server has one.
const XServerFacts Xvfb{
    "The X.Org Foundation",
    {"BIG-REQUESTS", "Composite", "GLX", "MIT-SHM", "Present", "RANDR", "XTEST"},
    std::nullopt};
const XServerFacts LabXorg{
    "The X.Org Foundation",
    {"Composite", "DRI2", "DRI3", "GLX", "Present", "RANDR", "XFree86-VidModeExtension"},
    1};

// A well-set lab PC: every line good.
TimingMeasurements LabMeasurements() {
    TimingMeasurements m;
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
    m.VirtualMachine = VirtualMachineFacts{false, "OptiPlex 7090"};
    m.CpuGovernors = std::vector<std::string>{"performance", "performance"};
    m.PreciseTiming =
        PreciseTimingParts{true, true, InputThreadPriority{ThreadScheduling::Realtime, 20, true}};
    return m;
}

// Only a Windows build under Wine has the line: it comes first, the report's main warning.
TEST(TimingReport, SaysWineOnlyUnderWineAndFirst) {
    TimingMeasurements m = LabMeasurements();
    for (const ReportLine& line : AssessTiming(m).Lines) {
        EXPECT_NE(line.Quantity, "Windows under Wine");
    }
    m.WineVersion = "8.0";
    EXPECT_EQ(AssessTiming(m).Lines.front().Quantity, "Windows under Wine");
}

const ReportLine* FindLine(const TimingReport& report, const std::string& quantity) {
    const auto line =
        std::find_if(report.Lines.begin(), report.Lines.end(),
                     [&quantity](const ReportLine& l) { return l.Quantity == quantity; });
    return line == report.Lines.end() ? nullptr : &*line;
}

TEST(TimingReport, AWellSetLabPcIsGoodThroughout) {
    const TimingReport report = AssessTiming(LabMeasurements());
    ASSERT_EQ(report.Lines.size(), 17U);
    for (const ReportLine& line : report.Lines) {
        SCOPED_TRACE(line.Quantity + ": " + line.Value);
        EXPECT_EQ(line.Judgement, Verdict::Good);
        EXPECT_FALSE(line.Meaning.empty());
    }
    EXPECT_EQ(TimingCheckSummaryLine(report), "Timing check: good");
}

TEST(TimingReport, WhatWasNotReadIsSaidNotGuessed) {
    const TimingReport report = AssessTiming(TimingMeasurements{});
    ASSERT_EQ(report.Lines.size(), 17U);
    for (const ReportLine& line : report.Lines) {
        SCOPED_TRACE(line.Quantity);
        EXPECT_EQ(line.Judgement, Verdict::NotMeasured);
        EXPECT_EQ(line.Value, "could not measure");
        EXPECT_FALSE(line.Meaning.empty());
    }
    EXPECT_EQ(OverallVerdict(report), Verdict::NotMeasured);
}

// Quantities judged from the same measurement.
bool ReadTogether(const std::string& a, const std::string& b) {
    const auto group = [](const std::string& quantity) {
        if (quantity == "Missed frames") {
            return std::string("Display frames");
        }
        // On Wayland the compositor's answers decide all three; the input thread is part of the
        // precise timing.
        if (quantity == "Wayland compositor" || quantity == "Precise timing" ||
            quantity == "Input thread") {
            return std::string("Display server");
        }
        // The session also tells an XWayland server by name.
        if (quantity == "X server" || quantity == "Renderer") {
            return std::string("Display server");
        }
        return quantity;
    };
    return group(a) == group(b);
}

// The display counter skips one count at the report: one frame missed.
void SkipFrameAt(std::vector<FrameReport>& frames, std::size_t index) {
    const std::int64_t period = frames[1].UstMicroseconds - frames[0].UstMicroseconds;
    for (std::size_t i = index; i < frames.size(); ++i) {
        frames[i].Msc += 1;
        frames[i].UstMicroseconds += period;
    }
}

struct VerdictRow {
    std::string Name;
    std::function<void(TimingMeasurements&)> Change;
    std::string Quantity;
    Verdict Expected;
    std::string ValuePart;
};

void PrintTo(const VerdictRow& row, std::ostream* out) {
    *out << row.Name;
}

class QuantityVerdict : public testing::TestWithParam<VerdictRow> {};

TEST_P(QuantityVerdict, FollowsItsThresholds) {
    const VerdictRow& row = GetParam();
    TimingMeasurements m = LabMeasurements();
    row.Change(m);
    const TimingReport report = AssessTiming(m);
    const ReportLine* line = FindLine(report, row.Quantity);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(VerdictText(line->Judgement), VerdictText(row.Expected)) << line->Value;
    EXPECT_NE(line->Value.find(row.ValuePart), std::string::npos) << line->Value;
    // Lines read from other measurements keep their verdict.
    for (const ReportLine& other : report.Lines) {
        if (!ReadTogether(other.Quantity, row.Quantity)) {
            EXPECT_EQ(other.Judgement, Verdict::Good) << other.Quantity;
        }
    }
}

VerdictRow Row(std::string name, std::function<void(TimingMeasurements&)> change,
               std::string quantity, Verdict expected, std::string valuePart) {
    return {std::move(name), std::move(change), std::move(quantity), expected,
            std::move(valuePart)};
}

INSTANTIATE_TEST_SUITE_P(
    Frames, QuantityVerdict,
    testing::Values(
        Row(
            "SteadyAtTheClaimedRate", [](TimingMeasurements&) {}, "Display frames", Verdict::Good,
            "8.33 ms (120.0 Hz), SD 0.05 ms over 150 frames; screen claims 120.0 Hz"),
        Row(
            "JitterJustBelowTheGoodLimit",
            [](TimingMeasurements& m) { m.Frames = AlternatingFrames(151, 8'333, 190); },
            "Display frames", Verdict::Good, "SD 0.19 ms"),
        Row(
            "JitterAboveTheGoodLimit",
            [](TimingMeasurements& m) { m.Frames = AlternatingFrames(151, 8'333, 210); },
            "Display frames", Verdict::Caution, "SD 0.21 ms"),
        Row(
            "JitterAboveOneMillisecond",
            [](TimingMeasurements& m) { m.Frames = AlternatingFrames(151, 16'667, 1'100); },
            "Display frames", Verdict::Poor, "SD 1.10 ms"),
        Row(
            "RateElevenPercentOffTheClaim",
            [](TimingMeasurements& m) { m.ClaimedRefreshHz = 135.0; }, "Display frames",
            Verdict::Caution, "claims 135.0 Hz"),
        Row(
            "RateNinePercentOffTheClaim", [](TimingMeasurements& m) { m.ClaimedRefreshHz = 131.0; },
            "Display frames", Verdict::Good, "claims 131.0 Hz"),
        Row(
            "NoClaimedRate", [](TimingMeasurements& m) { m.ClaimedRefreshHz.reset(); },
            "Display frames", Verdict::Caution, "claims nothing"),
        Row(
            "NoFrameReports", [](TimingMeasurements& m) { m.Frames.reset(); }, "Display frames",
            Verdict::NotMeasured, "could not measure"),
        Row(
            "TooFewFrameReports",
            [](TimingMeasurements& m) { m.Frames = AlternatingFrames(20, 8'333); },
            "Display frames", Verdict::NotMeasured, "could not measure"),
        Row(
            "OneMissedFrameInAHundredAndFifty",
            [](TimingMeasurements& m) { SkipFrameAt(*m.Frames, 75); }, "Missed frames",
            Verdict::Caution, "1 of 151"),
        Row(
            "ManyMissedFrames",
            [](TimingMeasurements& m) {
                for (std::size_t i = 10; i < m.Frames->size(); i += 20) {
                    SkipFrameAt(*m.Frames, i);
                }
            },
            "Missed frames", Verdict::Poor, "8 of 158")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(
    Presentation, QuantityVerdict,
    testing::Values(
        Row(
            "Copy", [](TimingMeasurements& m) { m.FullScreenPresent = PresentMode::Copy; },
            "Full-screen present", Verdict::Caution, "copy"),
        Row(
            "Skip", [](TimingMeasurements& m) { m.FullScreenPresent = PresentMode::Other; },
            "Full-screen present", Verdict::Poor, "skipped"),
        Row(
            "PresentUnknown", [](TimingMeasurements& m) { m.FullScreenPresent.reset(); },
            "Full-screen present", Verdict::NotMeasured, "could not measure"),
        Row(
            "Compositor", [](TimingMeasurements& m) { m.CompositorRunning = true; }, "Compositor",
            Verdict::Poor, "running"),
        Row(
            "XWayland", [](TimingMeasurements& m) { m.Session = DisplaySession::XWayland; },
            "Display server", Verdict::Poor, "XWayland"),
        Row(
            "Wayland", [](TimingMeasurements& m) { m.Session = DisplaySession::Wayland; },
            "Display server", Verdict::Poor, "Wayland"),
        Row(
            "OtherSession", [](TimingMeasurements& m) { m.Session = DisplaySession::Other; },
            "Display server", Verdict::Caution, "other"),
        Row(
            "Xvfb", [](TimingMeasurements& m) { m.XServer = Xvfb; }, "X server", Verdict::Poor,
            "Xvfb"),
        Row(
            "XvfbRenders", [](TimingMeasurements& m) { m.XServer = Xvfb; }, "Renderer",
            Verdict::Caution, "software or none"),
        Row(
            "DriTwo",
            [](TimingMeasurements& m) {
                m.XServer->Extensions = {"DRI2", "XFree86-VidModeExtension"};
            },
            "Renderer", Verdict::Good, "direct (DRI2)"),
        Row(
            "XWaylandServer",
            [](TimingMeasurements& m) { m.XServer->Extensions.emplace_back("XWAYLAND"); },
            "X server", Verdict::Caution, "XWayland (The X.Org Foundation)"),
        Row(
            "XWaylandWithoutItsExtension",
            [](TimingMeasurements& m) { m.Session = DisplaySession::XWayland; }, "X server",
            Verdict::Caution, "XWayland (The X.Org Foundation)"),
        Row(
            "NoXServer", [](TimingMeasurements& m) { m.XServer.reset(); }, "X server",
            Verdict::NotMeasured, "could not measure")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });

// A Wayland desktop whose compositor reported the check's frames with these flags.
void WaylandWith(TimingMeasurements& m, std::uint32_t clock, std::vector<std::uint32_t> flags) {
    m.Session = DisplaySession::Wayland;
    m.Compositor = WaylandCompositorFacts{"sway", clock, std::move(flags), true};
}

namespace flags = presentation_flags;
constexpr std::uint32_t Monotonic = CLOCK_MONOTONIC;
constexpr std::uint32_t Hardware = flags::Vsync | flags::HardwareClock | flags::HardwareCompletion;

INSTANTIATE_TEST_SUITE_P(
    Wayland, QuantityVerdict,
    testing::Values(
        Row(
            "HardwareTimedZeroCopy",
            [](TimingMeasurements& m) {
                WaylandWith(m, Monotonic, {Hardware | flags::ZeroCopy, Hardware | flags::ZeroCopy});
            },
            "Wayland compositor", Verdict::Good, "sway, presentation clock CLOCK_MONOTONIC"),
        Row(
            "Composited",
            [](TimingMeasurements& m) {
                WaylandWith(m, Monotonic, {Hardware, Hardware});
            },
            "Wayland compositor", Verdict::Caution, "hardware-timed, composited"),
        // One frame without the display's stamp is enough to doubt them all.
        Row(
            "OneFrameNotHardwareTimed",
            [](TimingMeasurements& m) {
                WaylandWith(m, Monotonic, {Hardware | flags::ZeroCopy, flags::ZeroCopy});
            },
            "Wayland compositor", Verdict::Poor, "not hardware-timed"),
        Row(
            "HeadlessRawClock",
            [](TimingMeasurements& m) {
                WaylandWith(m, CLOCK_MONOTONIC_RAW, {0, 0});
            },
            "Wayland compositor", Verdict::Poor, "CLOCK_MONOTONIC_RAW, not hardware-timed"),
        Row(
            "WallClock", [](TimingMeasurements& m) { WaylandWith(m, CLOCK_REALTIME, {Hardware}); },
            "Wayland compositor", Verdict::Poor, "CLOCK_REALTIME"),
        Row(
            "OffersButNeverAnswers", [](TimingMeasurements& m) { WaylandWith(m, Monotonic, {}); },
            "Wayland compositor", Verdict::Poor, "no frame reported"),
        Row(
            "NoPresentationProtocol",
            [](TimingMeasurements& m) {
                m.Session = DisplaySession::Wayland;
                m.Compositor = WaylandCompositorFacts{"kwin_wayland", std::nullopt, {}, false};
            },
            "Wayland compositor", Verdict::Poor, "kwin_wayland, no presentation reports"),
        Row(
            "UnderXWaylandNotAsked",
            [](TimingMeasurements& m) {
                m.Session = DisplaySession::XWayland;
                m.Compositor = WaylandCompositorFacts{"", Monotonic, {}, false};
            },
            "Wayland compositor", Verdict::NotMeasured, "name unknown"),
        Row(
            "SilentCompositorLeavesTheOnsetToTheFallback",
            [](TimingMeasurements& m) { WaylandWith(m, Monotonic, {}); }, "Precise timing",
            Verdict::Caution, "falls back: onset"),
        Row(
            "XWaylandStampsAreTheCompositorsEstimates",
            [](TimingMeasurements& m) { m.Session = DisplaySession::XWayland; }, "Precise timing",
            Verdict::Caution, "in force on XWayland's times"),
        Row(
            "ReportingCompositorKeepsTheFrameOnset",
            [](TimingMeasurements& m) { WaylandWith(m, Monotonic, {Hardware | flags::ZeroCopy}); },
            "Precise timing", Verdict::Good, "fully in force"),
        Row(
            "WaylandReportingFrames",
            [](TimingMeasurements& m) { WaylandWith(m, Monotonic, {Hardware | flags::ZeroCopy}); },
            "Display server", Verdict::Caution, "Wayland"),
        Row(
            "WaylandWithoutFrames",
            [](TimingMeasurements& m) {
                m.Session = DisplaySession::Wayland;
                m.Compositor = WaylandCompositorFacts{"kwin_wayland", std::nullopt, {}, false};
            },
            "Display server", Verdict::Poor, "Wayland")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(
    Clocks, QuantityVerdict,
    testing::Values(
        Row(
            "ClockOfOneMillisecond", [](TimingMeasurements& m) { m.ClockResolution = 1ms; },
            "Clock resolution", Verdict::Caution, "1000000 ns"),
        Row(
            "ClockCoarserThanAMillisecond", [](TimingMeasurements& m) { m.ClockResolution = 4ms; },
            "Clock resolution", Verdict::Poor, "4000000 ns"),
        Row(
            "GapOfOneMillisecond",
            [](TimingMeasurements& m) {
                m.ClockGaps = BusyReadGaps{2s, 1ms, 0};
            },
            "Clock gaps", Verdict::Good, "largest 1.00 ms in 2.0 s, 0 above 1 ms"),
        Row(
            "GapOfFiveMilliseconds",
            [](TimingMeasurements& m) {
                m.ClockGaps = BusyReadGaps{2s, 5ms, 3};
            },
            "Clock gaps", Verdict::Caution, "largest 5.00 ms in 2.0 s, 3 above 1 ms"),
        Row(
            "GapAboveFiveMilliseconds",
            [](TimingMeasurements& m) {
                m.ClockGaps = BusyReadGaps{2s, 5100us, 1};
            },
            "Clock gaps", Verdict::Poor, "largest 5.10 ms"),
        Row(
            "TimerLateAtTimes",
            [](TimingMeasurements& m) {
                m.TimerLateness->at(0) = 3ms;
                m.TimerLateness->at(1) = 3ms;
            },
            "20 ms timer lateness", Verdict::Caution, "p50 0.30 ms, p99 3.00 ms over 100 ticks"),
        Row(
            "OneTimerStallInAHundredIsP100",
            [](TimingMeasurements& m) { m.TimerLateness->at(0) = 100ms; }, "20 ms timer lateness",
            Verdict::Good, "p99 0.30 ms"),
        Row(
            "TimerOftenVeryLate",
            [](TimingMeasurements& m) { std::fill_n(m.TimerLateness->begin(), 5, 12ms); },
            "20 ms timer lateness", Verdict::Poor, "p99 12.00 ms"),
        Row(
            "TimerNeverTicked", [](TimingMeasurements& m) { m.TimerLateness->clear(); },
            "20 ms timer lateness", Verdict::NotMeasured, "could not measure"),
        Row(
            "ServerClockIsOurs", [](TimingMeasurements&) {}, "Input event time", Verdict::Good,
            "server time is the monotonic clock in ms, offset +0.15 ms (\u00b10.65 ms)"),
        Row(
            "ServerClockWithinItsMillisecondBehind",
            [](TimingMeasurements& m) {
                m.ServerTime = ServerTimeSample{999, 1000ms + 400us, 1000ms + 600us};
            },
            "Input event time", Verdict::Good, "monotonic clock in ms, offset -1.00 ms"),
        Row(
            "ServerClockLagsAMillisecondAndAHalf",
            [](TimingMeasurements& m) {
                m.ServerTime = ServerTimeSample{998, 1000ms, 1000ms + 200us};
            },
            "Input event time", Verdict::Caution,
            "monotonic clock in ms, offset -1.60 ms (\u00b10.60 ms)"),
        Row(
            "ServerClockAheadByTwo",
            [](TimingMeasurements& m) {
                m.ServerTime = ServerTimeSample{1002, 1000ms, 1000ms + 200us};
            },
            "Input event time", Verdict::Caution, "monotonic clock in ms, offset +2.40 ms"),
        Row(
            "ServerClockOfAnotherOrigin",
            [](TimingMeasurements& m) {
                m.ServerTime = ServerTimeSample{1000, 3601000ms + 200us, 3601000ms + 500us};
            },
            "Input event time", Verdict::Caution,
            "server time is another clock, offset -3599999.85 ms (\u00b10.65 ms)"),
        Row(
            "NoXServerTime", [](TimingMeasurements& m) { m.ServerTime.reset(); },
            "Input event time", Verdict::NotMeasured, "could not measure")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(
    Machine, QuantityVerdict,
    testing::Values(
        Row(
            "Scaled", [](TimingMeasurements& m) { m.DevicePixelRatio = 1.25; }, "Display scaling",
            Verdict::Caution, "125 %"),
        Row(
            "TwoScreens", [](TimingMeasurements& m) { m.ScreenCount = 2; }, "Screens",
            Verdict::Caution, "2"),
        Row(
            "HypervisorFlag",
            [](TimingMeasurements& m) {
                m.VirtualMachine = VirtualMachineFacts{true, ""};
            },
            "Virtual machine", Verdict::Poor, "yes"),
        Row(
            "VirtualProductName",
            [](TimingMeasurements& m) {
                m.VirtualMachine = VirtualMachineFacts{std::nullopt, "VirtualBox"};
            },
            "Virtual machine", Verdict::Poor, "yes (VirtualBox)"),
        Row(
            "QemuStandardPc",
            [](TimingMeasurements& m) {
                m.VirtualMachine = VirtualMachineFacts{false, "Standard PC (Q35 + ICH9, 2009)"};
            },
            "Virtual machine", Verdict::Poor, "yes"),
        Row(
            "NothingReadable",
            [](TimingMeasurements& m) { m.VirtualMachine = VirtualMachineFacts{}; },
            "Virtual machine", Verdict::NotMeasured, "could not measure"),
        Row(
            "UnderWine", [](TimingMeasurements& m) { m.WineVersion = "8.0"; }, "Windows under Wine",
            Verdict::Poor, "Wine 8.0"),
        Row(
            "OneCpuSavesPower",
            [](TimingMeasurements& m) { m.CpuGovernors->push_back("powersave"); },
            "CPU power saving", Verdict::Caution, "powersave"),
        Row(
            "NoGovernorReadable", [](TimingMeasurements& m) { m.CpuGovernors->clear(); },
            "CPU power saving", Verdict::NotMeasured, "could not measure"),
        Row(
            "OnsetFallsBack", [](TimingMeasurements& m) { m.PreciseTiming->FrameOnset = false; },
            "Precise timing", Verdict::Caution, "falls back: onset"),
        Row(
            "StampsFallBack",
            [](TimingMeasurements& m) {
                m.PreciseTiming = PreciseTimingParts{true, false, std::nullopt};
            },
            "Precise timing", Verdict::Caution, "falls back: event stamps"),
        Row(
            "BothFallBack",
            [](TimingMeasurements& m) {
                m.PreciseTiming = PreciseTimingParts{false, false, std::nullopt};
            },
            "Precise timing", Verdict::Poor, "falls back: onset and stamps"),
        Row(
            "InputThreadRealtimeThroughRealtimeKit", [](TimingMeasurements&) {}, "Input thread",
            Verdict::Good, "in force, realtime priority 20 through RealtimeKit"),
        Row(
            "InputThreadRealtimeByTheUsersLimits",
            [](TimingMeasurements& m) {
                m.PreciseTiming->InputThread = {ThreadScheduling::Realtime, 10, false};
            },
            "Input thread", Verdict::Good, "in force, realtime priority 10"),
        Row(
            "InputThreadRaised",
            [](TimingMeasurements& m) {
                m.PreciseTiming->InputThread = {ThreadScheduling::Raised, -10, false};
            },
            "Input thread", Verdict::Caution, "in force, raised priority (nice -10)"),
        Row(
            "InputThreadAtNormalPriority",
            [](TimingMeasurements& m) { m.PreciseTiming->InputThread = InputThreadPriority{}; },
            "Input thread", Verdict::Caution, "in force, normal priority"),
        Row(
            "NoInputThread", [](TimingMeasurements& m) { m.PreciseTiming->InputThread.reset(); },
            "Input thread", Verdict::Caution, "not running"),
        Row(
            "CompositorNanosecondsWithoutInputThread",
            [](TimingMeasurements& m) {
                m.PreciseTiming->InputThread.reset();
                m.PreciseTiming->CompositorNanoseconds = true;
            },
            "Input thread", Verdict::Good, "not needed: the compositor's nanosecond times")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });

// A Wayland client has no X server to ask: its report speaks of the compositor instead, and of
// the input times the compositor gives.
TEST(TimingReport, AWaylandClientIsJudgedByItsCompositor) {
    struct InputTimesCase {
        bool nanoseconds;
        const char* inputValue;
        const char* threadValue;
        Verdict threadVerdict;
    };
    for (const InputTimesCase& inputCase :
         {InputTimesCase{true, "the compositor's, in nanoseconds",
                         "not needed: the compositor's nanosecond times", Verdict::Good},
          InputTimesCase{false, "the compositor's, in milliseconds",
                         "not possible for a Wayland client", Verdict::Caution}}) {
        SCOPED_TRACE(inputCase.inputValue);
        TimingMeasurements m = LabMeasurements();
        WaylandWith(m, Monotonic, {Hardware | flags::ZeroCopy});
        m.XServer.reset();
        m.ServerTime.reset();
        m.CompositorRunning.reset();
        m.FullScreenPresent.reset();
        m.PreciseTiming->InputThread.reset();
        m.PreciseTiming->CompositorNanoseconds = inputCase.nanoseconds;
        const TimingReport report = AssessTiming(m);
        for (const char* xOnly : {"Full-screen present", "Compositor", "X server", "Renderer"}) {
            EXPECT_EQ(FindLine(report, xOnly), nullptr) << xOnly;
        }
        ASSERT_NE(FindLine(report, "Wayland compositor"), nullptr);
        const ReportLine* input = FindLine(report, "Input event time");
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->Value, inputCase.inputValue);
        EXPECT_EQ(VerdictText(input->Judgement), VerdictText(Verdict::Good));
        const ReportLine* thread = FindLine(report, "Input thread");
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(thread->Value, inputCase.threadValue);
        EXPECT_EQ(VerdictText(thread->Judgement), VerdictText(inputCase.threadVerdict));
    }
}

// A server with no graphics driver behind its screen reports frames from a timer of its own: a
// real X.Org server on the dummy driver is named as real, and neither it nor a virtual one has
// its timer judged as a display's refresh or its extensions taken for direct rendering.
TEST(TimingReport, ServerWithoutAGraphicsDriverSaysWhatCannotBeMeasured) {
    struct ServerCase {
        const char* name;
        XServerFacts server;
        const char* serverValue;
    };
    const ServerCase cases[] = {
        {"X.Org on the dummy driver",
         {"The X.Org Foundation",
          {"Composite", "DRI2", "GLX", "Present", "RANDR", "XFree86-VidModeExtension"},
          0},
         "The X.Org Foundation, no graphics driver"},
        {"Xvfb", {Xvfb.Vendor, Xvfb.Extensions, 0}, "Xvfb or another virtual X server"},
    };
    struct Expected {
        const char* quantity;
        Verdict verdict;
        const char* valuePart;
    };
    for (const ServerCase& serverCase : cases) {
        SCOPED_TRACE(serverCase.name);
        TimingMeasurements m = LabMeasurements();
        m.XServer = serverCase.server;
        const TimingReport report = AssessTiming(m);
        const Expected expectations[] = {
            {"X server", Verdict::Poor, serverCase.serverValue},
            {"Renderer", Verdict::Caution, "software or none"},
            // What was read stays in the report.
            {"Display frames", Verdict::NotMeasured, "8.33 ms (120.0 Hz)"},
            {"Display frames", Verdict::NotMeasured, "(the server's timer)"},
            {"Missed frames", Verdict::NotMeasured, "0 of 150"},
        };
        for (const Expected& expected : expectations) {
            SCOPED_TRACE(expected.quantity);
            const ReportLine* line = FindLine(report, expected.quantity);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(VerdictText(line->Judgement), VerdictText(expected.verdict));
            EXPECT_NE(line->Value.find(expected.valuePart), std::string::npos) << line->Value;
        }
    }
}

TEST(TimingReport, SummaryNamesTheWorstVerdictAndWhatPullsItDown) {
    TimingMeasurements m = LabMeasurements();
    m.CompositorRunning = true;
    m.DevicePixelRatio = 1.5;
    m.CpuGovernors.reset();
    const TimingReport report = AssessTiming(m);
    EXPECT_EQ(OverallVerdict(report), Verdict::Poor);
    EXPECT_EQ(TimingCheckSummaryLine(report),
              "Timing check: poor; poor: Compositor; caution: Display scaling; not measured: CPU "
              "power saving");
    m.CompositorRunning = false;
    EXPECT_EQ(TimingCheckSummaryLine(AssessTiming(m)),
              "Timing check: caution; caution: Display scaling; not measured: CPU power saving");
}

TEST(TimingReport, TextHasOneLinePerQuantityAndTheSummaryLast) {
    TimingMeasurements m = LabMeasurements();
    m.ScreenCount = 2;
    const TimingReport report = AssessTiming(m);
    const std::string text = TimingReportText(report);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the text ends with a line break";
    ASSERT_EQ(lines.size(), report.Lines.size() + 2);
    EXPECT_EQ(lines.front(), "Kelvora timing check");
    EXPECT_EQ(lines[13], "Screens: 2 [caution] " + report.Lines[12].Meaning);
    EXPECT_EQ(lines.back(), TimingCheckSummaryLine(report));
}

} // namespace
} // namespace kelvora
