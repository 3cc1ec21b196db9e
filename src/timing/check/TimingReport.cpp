#include "timing/check/TimingReport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "timing/EventStamp.h"
#include "timing/PresentationFeedback.h"
#include "timing/check/FrameStatistics.h"

namespace kelvora {

namespace {

using std::chrono::nanoseconds;

// Locale-free, so that a German desktop does not turn the point into a comma.
std::string Fixed(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return {buffer.data(), result.ptr};
}

std::string Milliseconds(nanoseconds value) {
    return Fixed(static_cast<double>(value.count()) / 1e6, 2) + " ms";
}

std::string SignedMilliseconds(nanoseconds value) {
    const std::string sign = value > nanoseconds::zero() ? "+" : "";
    return sign + Milliseconds(value);
}

// The server's time counts whole milliseconds: a clock that is ours reads within one of it.
constexpr std::chrono::milliseconds MatchingServerOffset{1};

ReportLine NotMeasured(std::string quantity, std::string why) {
    return {std::move(quantity), "could not measure", Verdict::NotMeasured, std::move(why)};
}

bool HasExtension(const XServerFacts& server, std::string_view name) {
    return std::find(server.Extensions.begin(), server.Extensions.end(), name) !=
           server.Extensions.end();
}

// No graphics driver drives the screen (a dummy or virtual one): the server reports frames on a
// timer of its own, which tells nothing of a display's refresh.
bool FramesFromATimer(const TimingMeasurements& m) {
    return m.XServer && m.XServer->GraphicsDrivers == 0;
}

ReportLine FramesLine(const TimingMeasurements& m) {
    const std::string quantity = "Display frames";
    if (!m.Frames) {
        return NotMeasured(quantity, "The display server gives no frame reports here; frame "
                                     "times cannot be known without a photodiode.");
    }
    const auto statistics = AnalyseFrames(*m.Frames);
    if (!statistics) {
        return NotMeasured(quantity, "Too few regular frame reports came to judge the display.");
    }
    const double measuredHz = 1000.0 / statistics->PeriodMs;
    std::string value = Fixed(statistics->PeriodMs, 2) + " ms (" + Fixed(measuredHz, 1) +
                        " Hz), SD " + Fixed(statistics->SdMs, 2) + " ms over " +
                        std::to_string(statistics->Intervals) + " frames; screen claims ";
    const bool claimKnown = m.ClaimedRefreshHz && *m.ClaimedRefreshHz > 0;
    value += claimKnown ? Fixed(*m.ClaimedRefreshHz, 1) + " Hz" : "nothing";
    if (FramesFromATimer(m)) {
        return {quantity, value + " (the server's timer)", Verdict::NotMeasured,
                "No graphics driver shows these frames: the server paces them on a timer of its "
                "own. A display's refresh and the moment a stimulus shows cannot be measured "
                "here."};
    }
    const bool nearClaim =
        claimKnown && std::abs(measuredHz - *m.ClaimedRefreshHz) <= 0.1 * *m.ClaimedRefreshHz;
    if (statistics->SdMs > 1.0) {
        return {quantity, value, Verdict::Poor,
                "Frames come unevenly, by more than 1 ms: every stimulus onset carries that much "
                "error."};
    }
    if (statistics->SdMs <= 0.2 && nearClaim) {
        return {quantity, value, Verdict::Good,
                "Frames come at a steady rate: onsets are known to a fraction of a millisecond."};
    }
    return {quantity, value, Verdict::Caution,
            claimKnown && !nearClaim
                ? "The measured rate differs from what the screen claims: a driver or a "
                  "compositor paces the frames, and onsets may be off by a frame."
                : "Frames vary by up to 1 ms: onsets carry that much error."};
}

ReportLine MissedFramesLine(const TimingMeasurements& m) {
    const std::string quantity = "Missed frames";
    const auto statistics = m.Frames ? AnalyseFrames(*m.Frames) : std::nullopt;
    if (!statistics) {
        return NotMeasured(quantity, "Without regular frame reports missed frames cannot be "
                                     "counted.");
    }
    const std::string value = std::to_string(statistics->Missed) + " of " +
                              std::to_string(statistics->Intervals + statistics->Missed);
    if (FramesFromATimer(m)) {
        return {quantity, value, Verdict::NotMeasured,
                "Frames paced by the server's timer say nothing of a display's missed "
                "refreshes."};
    }
    if (statistics->Missed == 0) {
        return {quantity, value, Verdict::Good, "No frame came late while the check ran."};
    }
    if (statistics->Missed * 100 <= statistics->Intervals) {
        return {quantity, value, Verdict::Caution,
                "A few frames came late: an onset at such a frame is late by one frame."};
    }
    return {quantity, value, Verdict::Poor,
            "Frames come late often: many onsets will be late by a frame or more."};
}

ReportLine PresentLine(const TimingMeasurements& m) {
    const std::string quantity = "Full-screen present";
    if (!m.FullScreenPresent) {
        return NotMeasured(quantity, "The display server does not say how it shows a frame.");
    }
    switch (*m.FullScreenPresent) {
    case PresentMode::Flip:
        return {quantity, "flip", Verdict::Good,
                "The frame is shown as drawn, at the start of a refresh."};
    case PresentMode::Copy:
        return {quantity, "copy", Verdict::Caution,
                "The frame is copied onto the screen: it may tear or show a refresh later than "
                "reported."};
    case PresentMode::Other:
        break;
    }
    return {quantity, "skipped or suboptimal copy", Verdict::Poor,
            "The server skipped or degraded the frame: onsets cannot be trusted to the frame."};
}

ReportLine CompositorLine(const TimingMeasurements& m) {
    const std::string quantity = "Compositor";
    if (!m.CompositorRunning) {
        return NotMeasured(quantity, "Whether a compositor runs cannot be asked here.");
    }
    if (*m.CompositorRunning) {
        return {quantity, "running", Verdict::Poor,
                "A compositor holds each frame for a refresh or more: onsets come later than "
                "reported, often unevenly. Switch it off or use a session without one."};
    }
    return {quantity, "none", Verdict::Good,
            "Frames go to the screen without a compositor's delay."};
}

// The compositor reports presentations on a clock the program can use, and did report some.
bool CompositorReportsFrames(const TimingMeasurements& m) {
    return m.Compositor && m.Compositor->PresentationClock &&
           PresentationClockUsable(*m.Compositor->PresentationClock) &&
           !m.Compositor->PresentedFlags.empty();
}

ReportLine SessionLine(const TimingMeasurements& m) {
    const std::string quantity = "Display server";
    if (!m.Session) {
        return NotMeasured(quantity, "The kind of display server is unknown.");
    }
    switch (*m.Session) {
    case DisplaySession::X11:
        return {quantity, "X11", Verdict::Good,
                "Frame and input times come from the X server itself."};
    case DisplaySession::XWayland:
        return {quantity, "XWayland", Verdict::Poor,
                "A Wayland compositor decides when frames show and passes input on: X frame and "
                "event times are its estimates. Install Qt's Wayland plugin (qt6-wayland) to run "
                "as a Wayland client, or log in to an X11 session."};
    case DisplaySession::Wayland:
        if (CompositorReportsFrames(m)) {
            return {quantity, "Wayland", Verdict::Caution,
                    "The compositor says when each frame showed and passes input times on; it "
                    "draws every frame itself."};
        }
        return {quantity, "Wayland", Verdict::Poor,
                "The compositor gave no report of when a frame showed: onsets are taken after "
                "the repaint. Log in to an X11 session."};
    case DisplaySession::Other:
        break;
    }
    return {quantity, "other", Verdict::Caution,
            "No display server this program can ask for frame or input times."};
}

ReportLine WaylandCompositorLine(const TimingMeasurements& m) {
    const std::string quantity = "Wayland compositor";
    if (!m.Compositor) {
        return NotMeasured(quantity, m.Session == DisplaySession::XWayland
                                         ? "The compositor behind XWayland could not be reached."
                                         : "The compositor could not be asked.");
    }
    const WaylandCompositorFacts& c = *m.Compositor;
    std::string value = c.Name.empty() ? "name unknown" : c.Name;
    if (!c.PresentationClock) {
        return {quantity, value + ", no presentation reports", Verdict::Poor,
                m.Session == DisplaySession::XWayland
                    ? "The compositor never says when a frame showed: XWayland's frame times are "
                      "its own estimates."
                    : "The compositor never says when a frame showed: the disc's onset is read "
                      "after its repaint, as without frame reports."};
    }
    value += ", presentation clock " + PresentationClockName(*c.PresentationClock);
    if (!PresentationClockUsable(*c.PresentationClock)) {
        return {quantity, value, Verdict::Poor,
                "Its reports are on a clock that jumps when set: onsets fall back to the "
                "repaint."};
    }
    if (!c.PresentationAsked) {
        return {quantity, value, Verdict::NotMeasured,
                "Its reports could not be asked for from here (could not measure)."};
    }
    if (c.PresentedFlags.empty()) {
        return {quantity, value + ", no frame reported", Verdict::Poor,
                "The compositor offers reports but answered none: onsets fall back to the "
                "repaint."};
    }
    const bool hardware = std::all_of(c.PresentedFlags.begin(), c.PresentedFlags.end(),
                                      [](std::uint32_t flags) { return HardwareTimed(flags); });
    const bool direct = std::all_of(c.PresentedFlags.begin(), c.PresentedFlags.end(),
                                    [](std::uint32_t flags) { return ShownWithoutCopy(flags); });
    value += std::string(hardware ? ", hardware-timed" : ", not hardware-timed") +
             (direct ? ", zero-copy" : ", composited");
    if (!hardware) {
        return {quantity, value, Verdict::Poor,
                "The stamps are the compositor's own estimate, not the display's: onsets are "
                "known no better than its timer."};
    }
    if (!direct) {
        return {quantity, value, Verdict::Caution,
                "The display timed each frame, but the compositor copied the window into its "
                "own picture first."};
    }
    return {quantity, value, Verdict::Good,
            "The display timed each frame, and the window's picture went to it as drawn."};
}

bool IsVirtualXServer(const XServerFacts& server) {
    // A real X.Org server drives video modes; Xvfb and its kin have none and no direct rendering.
    return !HasExtension(server, "XFree86-VidModeExtension") && !HasExtension(server, "DRI2") &&
           !HasExtension(server, "DRI3") && !HasExtension(server, "XWAYLAND");
}

ReportLine XServerLine(const TimingMeasurements& m) {
    const std::string quantity = "X server";
    if (!m.XServer) {
        return NotMeasured(quantity, "No X server to ask.");
    }
    // Older XWayland servers do not name themselves by an extension; the session tells.
    if (HasExtension(*m.XServer, "XWAYLAND") || m.Session == DisplaySession::XWayland) {
        return {quantity, "XWayland (" + m.XServer->Vendor + ")", Verdict::Caution,
                "An X server inside a Wayland compositor, which draws the screen."};
    }
    if (IsVirtualXServer(*m.XServer)) {
        return {quantity, "Xvfb or another virtual X server (" + m.XServer->Vendor + ")",
                Verdict::Poor,
                "The screen is simulated: its frames and inputs are not those of a real display. "
                "Use it for tests only."};
    }
    if (m.XServer->GraphicsDrivers == 0) {
        return {quantity, m.XServer->Vendor + ", no graphics driver", Verdict::Poor,
                "A real X server, but no graphics driver shows its screen (a dummy or frame "
                "buffer driver): input event times are the server's own, frame times are not a "
                "display's. Use it for tests only."};
    }
    return {quantity, m.XServer->Vendor, Verdict::Good, "A real X server drives the screen."};
}

ReportLine RendererLine(const TimingMeasurements& m) {
    const std::string quantity = "Renderer";
    if (!m.XServer) {
        return NotMeasured(quantity, "No X server to ask about direct rendering.");
    }
    // The extensions load with the server, whether or not a driver stands behind them.
    if (m.XServer->GraphicsDrivers != 0 &&
        (HasExtension(*m.XServer, "DRI3") || HasExtension(*m.XServer, "DRI2"))) {
        return {quantity, HasExtension(*m.XServer, "DRI3") ? "direct (DRI3)" : "direct (DRI2)",
                Verdict::Good, "A graphics driver draws and shows the frames."};
    }
    return {quantity, "software or none (no direct rendering)", Verdict::Caution,
            "The CPU draws every frame: drawing is slower and less regular than with a graphics "
            "driver."};
}

ReportLine ClockResolutionLine(const TimingMeasurements& m) {
    const std::string quantity = "Clock resolution";
    if (!m.ClockResolution) {
        return NotMeasured(quantity, "The monotonic clock does not tell its resolution.");
    }
    const auto resolution = *m.ClockResolution;
    const std::string value = std::to_string(resolution.count()) + " ns";
    if (resolution <= std::chrono::microseconds(1)) {
        return {quantity, value, Verdict::Good, "The stopwatch resolves far below a millisecond."};
    }
    if (resolution <= std::chrono::milliseconds(1)) {
        return {quantity, value, Verdict::Caution,
                "The stopwatch is coarse: each time is rounded to its step."};
    }
    return {quantity, value, Verdict::Poor,
            "The stopwatch steps by more than a millisecond: times are rounded by that much."};
}

ReportLine ClockGapsLine(const TimingMeasurements& m) {
    const std::string quantity = "Clock gaps";
    if (!m.ClockGaps) {
        return NotMeasured(quantity, "The clock was not read long enough to find gaps.");
    }
    const BusyReadGaps& gaps = *m.ClockGaps;
    const std::string value = "largest " + Milliseconds(gaps.Largest) + " in " +
                              Fixed(static_cast<double>(gaps.Duration.count()) / 1e9, 1) + " s, " +
                              std::to_string(gaps.AboveOneMillisecond) + " above 1 ms";
    if (gaps.Largest <= std::chrono::milliseconds(1)) {
        return {quantity, value, Verdict::Good,
                "The program was never held up for more than a millisecond."};
    }
    if (gaps.Largest > std::chrono::milliseconds(5)) {
        return {quantity, value, Verdict::Poor,
                "The system stopped the program for over 5 ms: a reaction time taken then is "
                "that much off."};
    }
    return {quantity, value, Verdict::Caution,
            "The system held the program up for a few milliseconds at times."};
}

ReportLine TimerLine(const TimingMeasurements& m) {
    const std::string quantity = "20 ms timer lateness";
    if (!m.TimerLateness || m.TimerLateness->empty()) {
        return NotMeasured(quantity, "The timer did not tick while the check ran.");
    }
    const nanoseconds p50 = Percentile(*m.TimerLateness, 50);
    const nanoseconds p99 = Percentile(*m.TimerLateness, 99);
    const std::string value = "p50 " + Milliseconds(p50) + ", p99 " + Milliseconds(p99) + " over " +
                              std::to_string(m.TimerLateness->size()) + " ticks";
    if (p99 <= std::chrono::milliseconds(2)) {
        return {quantity, value, Verdict::Good,
                "Without precise timing the disc shows within 2 ms of its moment."};
    }
    if (p99 > std::chrono::milliseconds(10)) {
        return {quantity, value, Verdict::Poor,
                "Without precise timing the disc often shows over 10 ms late."};
    }
    return {quantity, value, Verdict::Caution,
            "Without precise timing the disc shows a few milliseconds late at times."};
}

ReportLine InputStampLine(const TimingMeasurements& m) {
    const std::string quantity = "Input event time";
    if (!m.ServerTime) {
        const bool compositorTimes =
            m.Session == DisplaySession::Wayland && m.PreciseTiming && m.PreciseTiming->EventStamps;
        if (!compositorTimes) {
            return NotMeasured(quantity, "No X server time to compare with our clock.");
        }
        if (m.PreciseTiming->CompositorNanoseconds) {
            return {quantity, "the compositor's, in nanoseconds", Verdict::Good,
                    "Button presses are timed by the compositor when it takes them from the "
                    "device."};
        }
        return {quantity, "the compositor's, in milliseconds", Verdict::Good,
                "Button presses are timed by the compositor when it takes them from the device, "
                "to the millisecond; each time is checked against our clock."};
    }
    const ServerTimeSample& sample = *m.ServerTime;
    const ServerClockOffset measured = MeasureServerClockOffset(sample);
    const std::string offset = "offset " + SignedMilliseconds(measured.Offset) + " (\u00b1" +
                               Milliseconds(measured.Uncertainty) + ")";
    if (!ServerClockAgrees(sample.Server, sample.Before, sample.After)) {
        return {quantity, "server time is another clock, " + offset, Verdict::Caution,
                "Presses are timed when the program handles them, later by the event loop's "
                "delay."};
    }
    const std::string value = "server time is the monotonic clock in ms, " + offset;
    if (std::chrono::abs(measured.Offset) <= MatchingServerOffset) {
        return {quantity, value, Verdict::Good,
                "Button presses are timed by the server when they happen, to the millisecond."};
    }
    return {quantity, value, Verdict::Caution,
            "Presses are timed by the server's clock, which runs this far from ours: each press "
            "time carries up to that error."};
}

ReportLine ScalingLine(const TimingMeasurements& m) {
    const std::string quantity = "Display scaling";
    if (!m.DevicePixelRatio) {
        return NotMeasured(quantity, "The screen's scale is unknown.");
    }
    const std::string value = Fixed(*m.DevicePixelRatio * 100.0, 0) + " %";
    if (*m.DevicePixelRatio == 1.0) {
        return {quantity, value, Verdict::Good, "Stimuli are drawn pixel for pixel."};
    }
    return {quantity, value, Verdict::Caution,
            "The desktop is scaled: stimuli are resized on the way and each frame costs more to "
            "draw."};
}

ReportLine ScreensLine(const TimingMeasurements& m) {
    const std::string quantity = "Screens";
    if (!m.ScreenCount) {
        return NotMeasured(quantity, "The number of screens is unknown.");
    }
    const std::string value = std::to_string(*m.ScreenCount);
    if (*m.ScreenCount <= 1) {
        return {quantity, value, Verdict::Good, "One screen sets the frame rhythm."};
    }
    return {quantity, value, Verdict::Caution,
            "More than one screen: frames follow one screen's refresh, and a mirrored or second "
            "screen may add a compositor's copy. Show the experiment on the primary screen."};
}

std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

bool IsVirtualProductName(const std::string& productName) {
    static constexpr std::array<std::string_view, 9> Names = {
        "virtualbox", "vmware", "kvm",       "qemu",       "virtual machine",
        "bochs",      "xen",    "parallels", "standard pc"};
    const std::string lower = Lowercase(productName);
    return std::any_of(Names.begin(), Names.end(), [&lower](std::string_view name) {
        return lower.find(name) != std::string::npos;
    });
}

ReportLine VirtualMachineLine(const TimingMeasurements& m) {
    const std::string quantity = "Virtual machine";
    if (!m.VirtualMachine ||
        (!m.VirtualMachine->HypervisorFlag && m.VirtualMachine->ProductName.empty())) {
        return NotMeasured(quantity, "Neither the CPU's flags nor the firmware's product name "
                                     "could be read.");
    }
    const VirtualMachineFacts& facts = *m.VirtualMachine;
    const bool flagged = facts.HypervisorFlag.value_or(false);
    const bool virtualName = IsVirtualProductName(facts.ProductName);
    std::string value = flagged || virtualName ? "yes" : "no";
    if (!facts.ProductName.empty()) {
        value += " (" + facts.ProductName + ")";
    }
    if (flagged || virtualName) {
        return {quantity, value, Verdict::Poor,
                "A virtual machine shares the CPU and simulates the display: timers, frames and "
                "input are delayed unpredictably. Run experiments on the machine itself."};
    }
    return {quantity, value, Verdict::Good, "The program runs directly on the hardware."};
}

ReportLine PowerSavingLine(const TimingMeasurements& m) {
    const std::string quantity = "CPU power saving";
    if (!m.CpuGovernors || m.CpuGovernors->empty()) {
        return NotMeasured(quantity, "The CPU frequency governor cannot be read here.");
    }
    const auto& governors = *m.CpuGovernors;
    const auto slower = std::find_if(governors.begin(), governors.end(),
                                     [](const std::string& g) { return g != "performance"; });
    if (slower == governors.end()) {
        return {quantity, "performance", Verdict::Good, "The CPU runs at full speed throughout."};
    }
    return {quantity, *slower, Verdict::Caution,
            "The CPU slows down while idle: the first moments after a wait may run slower. Set "
            "the governor to \"performance\" for sessions."};
}

ReportLine PreciseTimingLine(const TimingMeasurements& m) {
    const std::string quantity = "Precise timing";
    if (!m.PreciseTiming) {
        return NotMeasured(quantity, "The display platform was not asked what it gives.");
    }
    PreciseTimingParts parts = *m.PreciseTiming;
    // A compositor that offers reports but answered none of the check's leaves the onset to
    // the fallback, whatever the platform promised when precise timing was switched on.
    if (m.Compositor && m.Compositor->PresentationAsked && m.Compositor->PresentedFlags.empty()) {
        parts.FrameOnset = false;
    }
    if (parts.FrameOnset && parts.EventStamps && m.Session == DisplaySession::XWayland) {
        return {quantity, "in force on XWayland's times", Verdict::Caution,
                "Onsets come from XWayland's frames and presses from its stamps, which the "
                "compositor's own frames and input follow: see the display server line."};
    }
    if (parts.FrameOnset && parts.EventStamps) {
        return {quantity, "fully in force", Verdict::Good,
                "Onsets come from the display's frames and presses from the server's stamps."};
    }
    if (!parts.FrameOnset && !parts.EventStamps) {
        return {quantity, "falls back: onset and stamps", Verdict::Poor,
                "Onsets and presses are both timed in the program: each time carries the event "
                "loop's delay."};
    }
    if (!parts.FrameOnset) {
        return {quantity, "falls back: onset", Verdict::Caution,
                "The onset is the timer and repaint, not a reported frame: it may be off by a "
                "frame."};
    }
    return {quantity, "falls back: event stamps", Verdict::Caution,
            "Presses are timed in the handler, later by the event loop's delay."};
}

ReportLine InputThreadLine(const TimingMeasurements& m) {
    const std::string quantity = "Input thread";
    if (!m.PreciseTiming) {
        return NotMeasured(quantity, "The display platform was not asked what it gives.");
    }
    if (!m.PreciseTiming->InputThread && m.PreciseTiming->CompositorNanoseconds) {
        return {quantity, "not needed: the compositor's nanosecond times", Verdict::Good,
                "The compositor sends each button event's time in nanoseconds, as it took the "
                "event from the device: no thread of the program's own is needed."};
    }
    if (!m.PreciseTiming->InputThread && m.Session == DisplaySession::Wayland) {
        return {quantity, "not possible for a Wayland client", Verdict::Caution,
                "A Wayland client reads no input device itself: a press is timed to the "
                "compositor's millisecond, up to 1 ms off."};
    }
    if (!m.PreciseTiming->InputThread) {
        return {quantity, "not running", Verdict::Caution,
                "No thread of the program's own reads the button events: a press is timed to the "
                "server's millisecond at best, up to 1 ms off."};
    }
    const InputThreadPriority& priority = *m.PreciseTiming->InputThread;
    const std::string value = "in force, " + InputThreadPriorityText(priority);
    if (priority.Scheduling == ThreadScheduling::Realtime) {
        return {quantity, value, Verdict::Good,
                "A thread of the program's own times each button event when it arrives, below "
                "the millisecond, ahead of other programs."};
    }
    return {quantity, value, Verdict::Caution,
            "A thread of the program's own times each button event when it arrives, but other "
            "programs can hold it up; a late time falls back to the server's millisecond. "
            "Install RealtimeKit (rtkit) or allow realtime priority (rtprio) for the user."};
}

// Wine answers the compositor's timing calls with made-up values and paces no frames.
ReportLine WineLine(const std::string& version) {
    return {"Windows under Wine", "Wine " + version, Verdict::Poor,
            "Wine makes up the compositor's frame times: nothing measured here tells how the "
            "program times on Windows, and precise timing keeps to the fallback."};
}

} // namespace

TimingReport AssessTiming(const TimingMeasurements& m) {
    TimingReport report{{FramesLine(m), MissedFramesLine(m), PresentLine(m), CompositorLine(m),
                         SessionLine(m), XServerLine(m), RendererLine(m), ClockResolutionLine(m),
                         ClockGapsLine(m), TimerLine(m), InputStampLine(m), ScalingLine(m),
                         ScreensLine(m), VirtualMachineLine(m), PowerSavingLine(m),
                         PreciseTimingLine(m), InputThreadLine(m)}};
    // A Wayland client has no X server to ask: the compositor's line says how frames are shown.
    if (m.Session == DisplaySession::Wayland) {
        std::erase_if(report.Lines, [](const ReportLine& line) {
            return line.Quantity == "Full-screen present" || line.Quantity == "Compositor" ||
                   line.Quantity == "X server" || line.Quantity == "Renderer";
        });
    }
    // Only a Wayland desktop has a compositor to name, beside the display server's line.
    const bool wayland = m.Compositor || m.Session == DisplaySession::Wayland ||
                         m.Session == DisplaySession::XWayland;
    if (wayland) {
        const auto session =
            std::find_if(report.Lines.begin(), report.Lines.end(),
                         [](const ReportLine& line) { return line.Quantity == "Display server"; });
        report.Lines.insert(session + 1, WaylandCompositorLine(m));
    }
    if (m.WineVersion) {
        report.Lines.insert(report.Lines.begin(), WineLine(*m.WineVersion));
    }
    return report;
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

Verdict OverallVerdict(const TimingReport& report) {
    Verdict worst = Verdict::NotMeasured;
    for (const ReportLine& line : report.Lines) {
        if (line.Judgement == Verdict::Poor ||
            (line.Judgement == Verdict::Caution && worst != Verdict::Poor) ||
            (line.Judgement == Verdict::Good && worst == Verdict::NotMeasured)) {
            worst = line.Judgement;
        }
    }
    return worst;
}

std::string TimingReportText(const TimingReport& report) {
    std::string text = "Kelvora timing check\n";
    for (const ReportLine& line : report.Lines) {
        text += line.Quantity + ": " + line.Value + " [" + VerdictText(line.Judgement) + "] " +
                line.Meaning + "\n";
    }
    text += TimingCheckSummaryLine(report) + "\n";
    return text;
}

std::string TimingCheckSummaryLine(const TimingReport& report) {
    std::string text = "Timing check: " + VerdictText(OverallVerdict(report));
    for (const Verdict verdict : {Verdict::Poor, Verdict::Caution, Verdict::NotMeasured}) {
        std::string names;
        for (const ReportLine& line : report.Lines) {
            if (line.Judgement == verdict) {
                names += (names.empty() ? "" : ", ") + line.Quantity;
            }
        }
        if (!names.empty()) {
            text += "; " + VerdictText(verdict) + ": " + names;
        }
    }
    return text;
}

} // namespace kelvora
