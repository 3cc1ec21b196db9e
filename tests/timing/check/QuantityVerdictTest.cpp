/*
 * Applies each table row's change to a fresh set of good lab measurements and checks that the
 * report gives the row's quantity the expected verdict and value. One parameterised test serves
 * the rows of all suites: it changes and assesses the measurements, then requires the remaining
 * lines to be Good unless MayMove lets them differ. MayMove is told by ServerChanged whether the
 * display server differs from the lab's, so the change must have been applied before that question
 * is asked.
 */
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

#include "QuantityVerdict.h"
#include "ReportFixtures.h"
#include "timing/check/TimingReportText.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

// Whether a change of the measurement behind one quantity may move another line: the frames'
// lines go together, precise timing follows the server's clock, and the display server's kind
// decides the lines of its frames and input too.
bool MayMove(ReportQuantity changed, bool serverChanged, ReportQuantity other) {
    const std::vector<ReportQuantity> frames = {Q::DisplayFrames, Q::MissedFrames};
    const std::vector<ReportQuantity> input = {Q::InputEventTime, Q::PreciseTiming, Q::InputThread};
    std::vector<ReportQuantity> moved = {changed};
    if (changed == Q::DisplayFrames || changed == Q::MissedFrames) {
        moved = frames;
    }
    // The grouping runs one way: a row for InputThread itself leaves the set at that single line,
    // so the other two input lines would still have to be Good.
    if (changed == Q::InputEventTime || changed == Q::PreciseTiming) {
        moved = input;
    }
    // This replaces the set built so far, the changed quantity included. A row that alters the
    // server must therefore name a quantity from these lists, or its own line would be held to
    // Good as well.
    if (serverChanged) {
        moved = {Q::DisplayServer, Q::WaylandCompositor, Q::XServer, Q::Renderer};
        moved.insert(moved.end(), frames.begin(), frames.end());
        moved.insert(moved.end(), input.begin(), input.end());
    }
    return std::find(moved.begin(), moved.end(), other) != moved.end();
}

// Judges the measurements after the row's change, with LabXorg as the yardstick. The test for a
// missing XServer has to come before the comparisons that dereference it. Only extensions and
// drivers are compared, so a row that changed nothing but the first field of the server facts
// would not count as a server change.
bool ServerChanged(const TimingMeasurements& m) {
    return m.Session != DisplaySession::X11 || m.Compositor || !m.XServer ||
           m.XServer->Extensions != LabXorg.Extensions ||
           m.XServer->GraphicsDrivers != LabXorg.GraphicsDrivers;
}

// The display counter skips one count at the report: one frame missed.
void SkipFrameAt(std::vector<FrameReport>& frames, std::size_t index) {
    // The first gap stands for the period, so at least two reports are needed. Moving every report
    // from index on widens only the gap before index, by one count and one period; later gaps stay
    // as they were. Index 0 would shift the whole series and leave no gap.
    const std::int64_t period = frames[1].UstMicroseconds - frames[0].UstMicroseconds;
    for (std::size_t i = index; i < frames.size(); ++i) {
        frames[i].Msc += 1;
        frames[i].UstMicroseconds += period;
    }
}

TEST_P(QuantityVerdict, FollowsItsThresholds) {
    const VerdictRow& row = GetParam();
    TimingMeasurements m = LabMeasurements();
    // The row's change is made on m itself through the reference, which is why ServerChanged can
    // read the changed state from m below.
    const TimingReport report = ExpectRowsVerdict(m, row);
    // Lines read from other measurements keep their verdict.
    for (const ReportLine& other : report.Lines) {
        if (!MayMove(row.Quantity, ServerChanged(m), other.Quantity)) {
            EXPECT_EQ(other.Judgement, Verdict::Good) << QuantityName(other.Quantity);
        }
    }
}

// Rows come in pairs on either side of a limit: an SD of 0.19 ms is Good and 0.21 ms Caution; 120
// Hz lies 8.4 % under a claim of 131 Hz, which is Good, and 11.1 % under one of 135 Hz, which is
// Caution. Row names become gtest test names, so they must be unique within a suite and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Frames, QuantityVerdict,
    testing::Values(
        Row(
            "SteadyAtTheClaimedRate", [](TimingMeasurements&) {}, ReportQuantity::DisplayFrames,
            Verdict::Good,
            "8.33 ms (120.0 Hz), SD 0.05 ms over 150 frames; screen claims 120.0 Hz"),
        Row(
            "JitterJustBelowTheGoodLimit",
            [](TimingMeasurements& m) { m.Frames = AlternatingFrames(151, 8'333, 190); },
            ReportQuantity::DisplayFrames, Verdict::Good, "SD 0.19 ms"),
        Row(
            "JitterAboveTheGoodLimit",
            [](TimingMeasurements& m) { m.Frames = AlternatingFrames(151, 8'333, 210); },
            ReportQuantity::DisplayFrames, Verdict::Caution, "SD 0.21 ms"),
        Row(
            "JitterAboveOneMillisecond",
            [](TimingMeasurements& m) { m.Frames = AlternatingFrames(151, 16'667, 1'100); },
            ReportQuantity::DisplayFrames, Verdict::Poor, "SD 1.10 ms"),
        Row(
            "RateElevenPercentOffTheClaim",
            [](TimingMeasurements& m) { m.ClaimedRefreshHz = 135.0; },
            ReportQuantity::DisplayFrames, Verdict::Caution, "claims 135.0 Hz"),
        Row(
            "RateNinePercentOffTheClaim", [](TimingMeasurements& m) { m.ClaimedRefreshHz = 131.0; },
            ReportQuantity::DisplayFrames, Verdict::Good, "claims 131.0 Hz"),
        Row(
            "NoClaimedRate", [](TimingMeasurements& m) { m.ClaimedRefreshHz.reset(); },
            ReportQuantity::DisplayFrames, Verdict::Caution, "claims nothing"),
        Row(
            "NoFrameReports", [](TimingMeasurements& m) { m.Frames.reset(); },
            ReportQuantity::DisplayFrames, Verdict::NotMeasured, "could not measure"),
        Row(
            "TooFewFrameReports",
            [](TimingMeasurements& m) { m.Frames = AlternatingFrames(20, 8'333); },
            ReportQuantity::DisplayFrames, Verdict::NotMeasured, "could not measure"),
        Row(
            "OneMissedFrameInAHundredAndFifty",
            [](TimingMeasurements& m) { SkipFrameAt(*m.Frames, 75); }, ReportQuantity::MissedFrames,
            Verdict::Caution, "1 of 151"),
        Row(
            "ManyMissedFrames",
            [](TimingMeasurements& m) {
                // Hits the indices 10, 30 and so on to 150, eight in 151 reports. The 150
                // intervals plus 8 skipped counts give the 158 in the expected text, just as one
                // skip gives 1 of 151.
                for (std::size_t i = 10; i < m.Frames->size(); i += 20) {
                    SkipFrameAt(*m.Frames, i);
                }
            },
            ReportQuantity::MissedFrames, Verdict::Poor, "8 of 158")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });

// A row checks one quantity, so a change that shows in two lines appears in two rows, as Xvfb does
// for the server and the renderer. XWayland must be recognised from either sign alone: the
// extension with the session left at X11, or the session with the lab's extension list untouched.
INSTANTIATE_TEST_SUITE_P(
    Presentation, QuantityVerdict,
    testing::Values(
        Row(
            "Copy", [](TimingMeasurements& m) { m.FullScreenPresent = PresentMode::Copy; },
            ReportQuantity::FullScreenPresent, Verdict::Caution, "copy"),
        Row(
            "Skip", [](TimingMeasurements& m) { m.FullScreenPresent = PresentMode::Other; },
            ReportQuantity::FullScreenPresent, Verdict::Poor, "skipped"),
        Row(
            "PresentUnknown", [](TimingMeasurements& m) { m.FullScreenPresent.reset(); },
            ReportQuantity::FullScreenPresent, Verdict::NotMeasured, "could not measure"),
        Row(
            "Compositor", [](TimingMeasurements& m) { m.CompositorRunning = true; },
            ReportQuantity::Compositor, Verdict::Poor, "running"),
        Row(
            "XWayland", [](TimingMeasurements& m) { m.Session = DisplaySession::XWayland; },
            ReportQuantity::DisplayServer, Verdict::Poor, "XWayland"),
        Row(
            "Wayland", [](TimingMeasurements& m) { m.Session = DisplaySession::Wayland; },
            ReportQuantity::DisplayServer, Verdict::Poor, "Wayland"),
        Row(
            "OtherSession", [](TimingMeasurements& m) { m.Session = DisplaySession::Other; },
            ReportQuantity::DisplayServer, Verdict::Caution, "other"),
        Row(
            "Xvfb", [](TimingMeasurements& m) { m.XServer = Xvfb; }, ReportQuantity::XServer,
            Verdict::Poor, "Xvfb"),
        Row(
            "XvfbRenders", [](TimingMeasurements& m) { m.XServer = Xvfb; },
            ReportQuantity::Renderer, Verdict::Caution, "software or none"),
        Row(
            "DriTwo",
            [](TimingMeasurements& m) {
                // Replacing the whole list drops DRI3, so the renderer line has to name DRI2. It
                // also makes ServerChanged true, which frees the frame and input lines from the
                // check for Good.
                m.XServer->Extensions = {"DRI2", "XFree86-VidModeExtension"};
            },
            ReportQuantity::Renderer, Verdict::Good, "direct (DRI2)"),
        Row(
            "XWaylandServer",
            [](TimingMeasurements& m) { m.XServer->Extensions.emplace_back("XWAYLAND"); },
            ReportQuantity::XServer, Verdict::Caution, "XWayland (The X.Org Foundation)"),
        Row(
            "XWaylandWithoutItsExtension",
            [](TimingMeasurements& m) { m.Session = DisplaySession::XWayland; },
            ReportQuantity::XServer, Verdict::Caution, "XWayland (The X.Org Foundation)"),
        Row(
            "NoXServer", [](TimingMeasurements& m) { m.XServer.reset(); }, ReportQuantity::XServer,
            Verdict::NotMeasured, "could not measure")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });

// Linux's clock ids name a Wayland compositor's presentation clock; Windows has neither.
#ifndef _WIN32
INSTANTIATE_TEST_SUITE_P(
    Wayland, QuantityVerdict,
    testing::Values(
        Row(
            "HardwareTimedZeroCopy",
            [](TimingMeasurements& m) {
                WaylandWith(m, Monotonic, {Hardware | flags::ZeroCopy, Hardware | flags::ZeroCopy});
            },
            ReportQuantity::WaylandCompositor, Verdict::Good,
            "sway, presentation clock CLOCK_MONOTONIC"),
        Row(
            "Composited",
            [](TimingMeasurements& m) {
                WaylandWith(m, Monotonic, {Hardware, Hardware});
            },
            ReportQuantity::WaylandCompositor, Verdict::Caution, "hardware-timed, composited"),
        // One frame without the display's stamp is enough to doubt them all.
        Row(
            "OneFrameNotHardwareTimed",
            [](TimingMeasurements& m) {
                // The second frame keeps ZeroCopy and lacks only the Hardware bits, so the verdict
                // can't come from a copied frame.
                WaylandWith(m, Monotonic, {Hardware | flags::ZeroCopy, flags::ZeroCopy});
            },
            ReportQuantity::WaylandCompositor, Verdict::Poor, "not hardware-timed"),
        Row(
            "HeadlessRawClock",
            [](TimingMeasurements& m) {
                // Two frames with no flags are not the same as an empty list: these were reported,
                // only without hardware timing, while the empty list further down reads "no frame
                // reported".
                WaylandWith(m, CLOCK_MONOTONIC_RAW, {0, 0});
            },
            ReportQuantity::WaylandCompositor, Verdict::Poor,
            "CLOCK_MONOTONIC_RAW, not hardware-timed"),
        Row(
            "WallClock", [](TimingMeasurements& m) { WaylandWith(m, CLOCK_REALTIME, {Hardware}); },
            ReportQuantity::WaylandCompositor, Verdict::Poor, "CLOCK_REALTIME"),
        Row(
            "OffersButNeverAnswers", [](TimingMeasurements& m) { WaylandWith(m, Monotonic, {}); },
            ReportQuantity::WaylandCompositor, Verdict::Poor, "no frame reported"),
        Row(
            "NoPresentationProtocol",
            [](TimingMeasurements& m) {
                // Set by hand because WaylandWith always supplies a clock. Without one the line
                // says "no presentation reports", in contrast to a clock that is offered but
                // brings no frames.
                m.Session = DisplaySession::Wayland;
                m.Compositor = WaylandCompositorFacts{"kwin_wayland", std::nullopt, {}, false};
            },
            ReportQuantity::WaylandCompositor, Verdict::Poor,
            "kwin_wayland, no presentation reports"),
        Row(
            "UnderXWaylandNotAsked",
            [](TimingMeasurements& m) {
                // A clock without frames is Poor in a Wayland session, but here, under XWayland
                // and with the last field false, the line must be NotMeasured.
                m.Session = DisplaySession::XWayland;
                m.Compositor = WaylandCompositorFacts{"", Monotonic, {}, false};
            },
            ReportQuantity::WaylandCompositor, Verdict::NotMeasured, "name unknown"),
        Row(
            "SilentCompositorLeavesTheOnsetToTheFallback",
            [](TimingMeasurements& m) { WaylandWith(m, Monotonic, {}); },
            ReportQuantity::PreciseTiming, Verdict::Caution, "falls back: onset"),
        Row(
            "XWaylandStampsAreTheCompositorsEstimates",
            [](TimingMeasurements& m) { m.Session = DisplaySession::XWayland; },
            ReportQuantity::PreciseTiming, Verdict::Caution, "in force on XWayland's times"),
        Row(
            "ReportingCompositorKeepsTheFrameOnset",
            [](TimingMeasurements& m) { WaylandWith(m, Monotonic, {Hardware | flags::ZeroCopy}); },
            ReportQuantity::PreciseTiming, Verdict::Good, "fully in force"),
        Row(
            "WaylandReportingFrames",
            [](TimingMeasurements& m) { WaylandWith(m, Monotonic, {Hardware | flags::ZeroCopy}); },
            ReportQuantity::DisplayServer, Verdict::Caution, "Wayland"),
        Row(
            "WaylandWithoutFrames",
            [](TimingMeasurements& m) {
                // The same facts as in NoPresentationProtocol, seen from the display server's
                // line: Wayland is Poor there without frame reports and rises to Caution once
                // frames are reported, as in the row above.
                m.Session = DisplaySession::Wayland;
                m.Compositor = WaylandCompositorFacts{"kwin_wayland", std::nullopt, {}, false};
            },
            ReportQuantity::DisplayServer, Verdict::Poor, "Wayland")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });
#endif

} // namespace
} // namespace kelvora
