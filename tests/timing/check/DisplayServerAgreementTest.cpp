#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReportFixtures.h"
#include "timing/check/TimingReportText.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t MonotonicRaw = CLOCK_MONOTONIC_RAW;
const InputThreadPriority RealtimeThread{ThreadScheduling::Realtime, 10, false};

// What the check reads through an X server that is no real display's: a timer's frames, copied.
TimingMeasurements ThroughXServer(XServerFacts server, DisplaySession session) {
    TimingMeasurements m = LabMeasurements();
    m.Session = session;
    m.XServer = std::move(server);
    m.Frames = AlternatingFrames(151, 16'667, 300);
    m.ClaimedRefreshHz = 60.0;
    m.FullScreenPresent = PresentMode::Copy;
    m.PreciseTiming = PreciseTimingParts{true, true, RealtimeThread};
    return m;
}

TimingMeasurements ThroughXWayland(WaylandCompositorFacts compositor) {
    XServerFacts xwayland = Xvfb;
    xwayland.Extensions.emplace_back("XWAYLAND");
    xwayland.GraphicsDrivers = 0;
    TimingMeasurements m = ThroughXServer(xwayland, DisplaySession::XWayland);
    m.CompositorRunning = true;
    m.Compositor = std::move(compositor);
    return m;
}

// A native Wayland client: no X server to ask, the frames are the compositor's reports.
TimingMeasurements WaylandClient(WaylandCompositorFacts compositor, PreciseTimingParts parts) {
    TimingMeasurements m = LabMeasurements();
    m.Session = DisplaySession::Wayland;
    m.XServer.reset();
    m.ServerTime.reset();
    m.FullScreenPresent.reset();
    m.CompositorRunning.reset();
    if (compositor.PresentedFlags.empty()) {
        m.Frames.reset();
    }
    m.Compositor = std::move(compositor);
    m.PreciseTiming = parts;
    return m;
}

struct Situation {
    std::string Name;
    std::function<TimingMeasurements()> Measure;
    // The start of each line, up to and with its verdict.
    std::vector<std::string> Lines;
};

void PrintTo(const Situation& situation, std::ostream* out) {
    *out << situation.Name;
}

const std::vector<Situation>& Situations() {
    static const std::vector<Situation> situations = {
        {"LabXorg",
         LabMeasurements,
         {"Display frames: 8.33 ms (120.0 Hz), SD 0.05 ms over 150 frames; screen claims 120.0 Hz "
          "[good]",
          "Display server: X11 [good]",
          "Input event time: server time is the monotonic clock in ms, offset +0.15 ms (\u00b10.65 "
          "ms) [good]",
          "Precise timing: fully in force [good] Onsets come from the display's frames and "
          "presses from the server's stamps.",
          "Input thread: in force, realtime priority 20 through RealtimeKit [good]"}},
        {"Xvfb",
         [] {
             XServerFacts xvfb = Xvfb;
             xvfb.GraphicsDrivers = 0;
             return ThroughXServer(xvfb, DisplaySession::X11);
         },
         {"Display frames: 16.67 ms (60.0 Hz), SD 0.30 ms over 150 frames; screen claims 60.0 Hz "
          "(the server's timer) [not measured]",
          "X server: Xvfb or another virtual X server (The X.Org Foundation) [poor]",
          "Input event time: server time is the monotonic clock in ms, offset +0.15 ms (\u00b10.65 "
          "ms) [good]",
          "Precise timing: in force on the server's timer [caution] Onsets come from the frames "
          "the server paces on a timer of its own, not a display's (see the display frames line), "
          "and presses from the server's stamps."}},
        {"XorgDummyDriver",
         [] {
             XServerFacts dummy = LabXorg;
             dummy.GraphicsDrivers = 0;
             return ThroughXServer(dummy, DisplaySession::X11);
         },
         {"X server: The X.Org Foundation, no graphics driver [poor]",
          "Precise timing: in force on the server's timer [caution]"}},
        {"XWaylandOfWeston",
         [] {
             return ThroughXWayland({"weston", MonotonicRaw, {}, false});
         },
         {"Display frames: 16.67 ms (60.0 Hz), SD 0.30 ms over 150 frames; screen claims 60.0 Hz "
          "(XWayland's estimates) [not measured]",
          "Compositor: running [poor] The Wayland compositor holds each frame",
          "Display server: XWayland [poor]",
          "Wayland compositor: weston, presentation clock CLOCK_MONOTONIC_RAW [not measured]",
          "X server: XWayland (The X.Org Foundation) [caution]",
          "Input event time: server time is the monotonic clock in ms, offset +0.15 ms (\u00b10.65 "
          "ms) [caution] Presses carry XWayland's times",
          "Precise timing: in force on XWayland's times [caution]",
          "Input thread: in force, realtime priority 10 [caution]"}},
        {"XWaylandOfKWin",
         [] {
             return ThroughXWayland({"kwin_wayland", std::nullopt, {}, false});
         },
         {"Display server: XWayland [poor]",
          "Wayland compositor: kwin_wayland, no presentation reports [poor] The compositor never "
          "says when a frame showed: XWayland's frame times are its own estimates.",
          "Precise timing: in force on XWayland's times [caution]"}},
        {"WestonNative",
         [] {
             return WaylandClient({"weston", MonotonicRaw, {0, 0, 0}, true},
                                  {true, true, std::nullopt, true});
         },
         {"Display frames: 8.33 ms (120.0 Hz), SD 0.05 ms over 150 frames; screen claims 120.0 Hz "
          "(the compositor's estimates) [not measured]",
          "Missed frames: 0 of 150 [not measured]", "Display server: Wayland [caution]",
          "Wayland compositor: weston, presentation clock CLOCK_MONOTONIC_RAW, not hardware-timed, "
          "composited [poor]",
          "Input event time: the compositor's, in nanoseconds [good]",
          "Precise timing: in force on the compositor's estimates [caution] Onsets come from the "
          "compositor's own estimate of each frame, not the display's (see the Wayland "
          "compositor line), and presses from the compositor's nanosecond stamps.",
          "Input thread: not needed: the compositor's nanosecond times [good]"}},
        {"SwayNative",
         [] {
             return WaylandClient({"sway", Monotonic, {Hardware, Hardware}, true},
                                  {true, true, std::nullopt, false});
         },
         {"Display frames: 8.33 ms (120.0 Hz), SD 0.05 ms over 150 frames; screen claims 120.0 Hz "
          "[good]",
          "Wayland compositor: sway, presentation clock CLOCK_MONOTONIC, hardware-timed, "
          "composited [caution]",
          "Input event time: the compositor's, in milliseconds [good]",
          "Precise timing: fully in force [good] Onsets come from the display's frames and "
          "presses from the compositor's millisecond stamps.",
          "Input thread: not possible for a Wayland client [caution]"}},
        {"MutterNative",
         [] {
             return WaylandClient({"mutter",
                                   Monotonic,
                                   {Hardware | flags::ZeroCopy, Hardware | flags::ZeroCopy},
                                   true},
                                  {true, true, std::nullopt, false});
         },
         {"Wayland compositor: mutter, presentation clock CLOCK_MONOTONIC, hardware-timed, "
          "zero-copy [good]",
          "Precise timing: fully in force [good]"}},
        {"KWinNative",
         [] {
             return WaylandClient({"kwin_wayland", std::nullopt, {}, false},
                                  {false, true, std::nullopt, false});
         },
         {"Display frames: could not measure [not measured]", "Display server: Wayland [poor]",
          "Wayland compositor: kwin_wayland, no presentation reports [poor]",
          "Input event time: the compositor's, in milliseconds [good]",
          "Precise timing: falls back: onset [caution]",
          "Input thread: not possible for a Wayland client [caution]"}},
        // A compositor that promised reports and answered none of the check's frames.
        {"SilentCompositor",
         [] {
             return WaylandClient({"weston", Monotonic, {}, true},
                                  {true, true, std::nullopt, true});
         },
         {"Display server: Wayland [poor]",
          "Wayland compositor: weston, presentation clock CLOCK_MONOTONIC, no frame reported "
          "[poor]",
          "Precise timing: falls back: onset [caution]"}},
        {"Fallback",
         [] {
             TimingMeasurements m;
             m.Session = DisplaySession::Other;
             m.PreciseTiming = PreciseTimingParts{};
             return m;
         },
         {"Display server: other [caution]", "Input event time: could not measure [not measured]",
          "Precise timing: falls back: onset and stamps [poor]",
          "Input thread: not running [caution]"}},
    };
    return situations;
}

std::string LineText(const ReportLine& line) {
    return QuantityName(line.Quantity) + ": " + line.Value + " [" + VerdictText(line.Judgement) +
           "] " + line.Meaning;
}

std::string Text(const TimingReport& report, ReportQuantity quantity) {
    const ReportLine* line = FindLine(report, quantity);
    return line == nullptr ? std::string() : LineText(*line);
}

bool Says(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class DisplayServerAgreement : public testing::TestWithParam<Situation> {
protected:
    TimingReport report = AssessTiming(GetParam().Measure());
};

TEST_P(DisplayServerAgreement, LinesTellWhatThisServerGives) {
    std::vector<std::string> texts;
    for (const ReportLine& line : report.Lines) {
        texts.push_back(LineText(line));
    }
    for (const std::string& expected : GetParam().Lines) {
        const bool found = std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.rfind(expected, 0) == 0;
        });
        EXPECT_TRUE(found) << expected << "\n  in:\n" << TimingReportText(report, {});
    }
}

// The onset is only as good as the frames it comes from: precise timing is never good where the
// frames line says no display timed them or the compositor's reports are poor.
TEST_P(DisplayServerAgreement, PreciseTimingIsNoBetterThanItsFrames) {
    const ReportLine* precise = FindLine(report, Q::PreciseTiming);
    ASSERT_NE(precise, nullptr);
    if (precise->Judgement != Verdict::Good) {
        return;
    }
    const ReportLine* frames = FindLine(report, Q::DisplayFrames);
    ASSERT_NE(frames, nullptr);
    EXPECT_NE(frames->Judgement, Verdict::NotMeasured) << LineText(*frames);
    if (const ReportLine* compositor = FindLine(report, Q::WaylandCompositor)) {
        EXPECT_NE(compositor->Judgement, Verdict::Poor) << LineText(*compositor);
    }
    EXPECT_NE(FindLine(report, Q::DisplayServer)->Judgement, Verdict::Poor);
}

// Every line that names the unit or the source of the press times names the same.
TEST_P(DisplayServerAgreement, InputTimesHaveOneUnitAndOneSource) {
    const std::string input = Text(report, Q::InputEventTime);
    const std::string precise = Text(report, Q::PreciseTiming);
    const std::string thread = Text(report, Q::InputThread);
    const bool nanoseconds = Says(input, "in nanoseconds");
    EXPECT_EQ(Says(thread, "nanosecond"), nanoseconds) << thread << "\n" << input;
    if (Says(precise, "presses from")) {
        EXPECT_EQ(Says(precise, "nanosecond"), nanoseconds) << precise << "\n" << input;
        EXPECT_EQ(Says(precise, "the compositor's millisecond"),
                  Says(input, "the compositor's, in milliseconds"))
            << precise << "\n"
            << input;
        if (Says(precise, "the server's stamps")) {
            EXPECT_TRUE(Says(input, "server time is the monotonic")) << input;
        }
    }
    if (Says(thread, "compositor's millisecond")) {
        EXPECT_TRUE(Says(input, "the compositor's, in milliseconds")) << input;
    }
}

// Under XWayland the compositor decides frames and input: no line calls their times good, and
// none advises switching the compositor off.
TEST_P(DisplayServerAgreement, XWaylandTimesAreNeverGood) {
    if (!Says(Text(report, Q::DisplayServer), "Display server: XWayland")) {
        return;
    }
    for (const Q quantity :
         {Q::DisplayFrames, Q::MissedFrames, Q::InputEventTime, Q::PreciseTiming, Q::InputThread}) {
        const ReportLine* line = FindLine(report, quantity);
        ASSERT_NE(line, nullptr) << QuantityName(quantity);
        EXPECT_NE(line->Judgement, Verdict::Good) << LineText(*line);
    }
    EXPECT_FALSE(Says(Text(report, Q::Compositor), "Switch it off"));
}

// A Wayland client has no X server to ask: the compositor's line says how frames are shown.
TEST_P(DisplayServerAgreement, AWaylandClientIsJudgedByItsCompositor) {
    if (!Says(Text(report, Q::DisplayServer), "Display server: Wayland")) {
        return;
    }
    for (const Q xOnly : {Q::FullScreenPresent, Q::Compositor, Q::XServer, Q::Renderer}) {
        EXPECT_EQ(FindLine(report, xOnly), nullptr) << QuantityName(xOnly);
    }
    EXPECT_NE(FindLine(report, Q::WaylandCompositor), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Servers, DisplayServerAgreement, testing::ValuesIn(Situations()),
                         [](const testing::TestParamInfo<Situation>& info) {
                             return info.param.Name;
                         });

} // namespace
} // namespace kelvora
