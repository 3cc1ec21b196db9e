/*
 * Checks that a timing report tells one consistent story for each kind of display server. Every
 * situation builds a set of measurements, the fixture passes it through AssessTiming, and the test
 * bodies look up lines of the resulting report. One test compares chosen lines with the table,
 * while the others state rules that hold between lines and so run over all situations, including
 * those whose table entry doesn't list the lines concerned. Several rules find their situations by
 * searching the report's wording, so a change of wording there must be followed here.
 */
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

// The clock constant is a signed id in the system headers, while the compositor facts are given an
// unsigned 32-bit number; the typed constant does the conversion once.
constexpr std::uint32_t MonotonicRaw = CLOCK_MONOTONIC_RAW;
// The priority 10 reappears in the expected text "in force, realtime priority 10" of the
// XWaylandOfWeston row.
const InputThreadPriority RealtimeThread{ThreadScheduling::Realtime, 10, false};

// What the check reads through an X server that is no real display's: a timer's frames, copied.
TimingMeasurements ThroughXServer(XServerFacts server, DisplaySession session) {
    // Starts from the lab's measurements and overwrites what the server affects. Whatever is not
    // set here, such as the server time, keeps the lab's value, which is why these rows can expect
    // ServerMonotonic.
    TimingMeasurements m = LabMeasurements();
    m.Session = session;
    m.XServer = std::move(server);
    // 151 frames make 150 intervals, alternating between 16,967 and 16,367 us. Their mean is
    // 16.667 ms and their standard deviation 0.30 ms, as TimerFrames spells out.
    m.Frames = AlternatingFrames(151, 16'667, 300);
    // Must agree with the frames above, since TimerFrames quotes both the measured and the claimed
    // rate.
    m.ClaimedRefreshHz = 60.0;
    m.FullScreenPresent = PresentMode::Copy;
    m.PreciseTiming = PreciseTimingParts{true, true, RealtimeThread};
    return m;
}

// Adds a compositor behind the X server. Both the X server's facts and the compositor's are
// present, so the report can hold lines about each.
TimingMeasurements ThroughXWayland(WaylandCompositorFacts compositor) {
    XServerFacts xwayland = Xvfb;
    // This extension is what sets these server facts apart from those of the Xvfb row, which has
    // no graphics driver either. The one is expected to be named XWayland and the other a virtual
    // X server.
    xwayland.Extensions.emplace_back("XWAYLAND");
    xwayland.GraphicsDrivers = 0;
    TimingMeasurements m = ThroughXServer(xwayland, DisplaySession::XWayland);
    m.CompositorRunning = true;
    m.Compositor = std::move(compositor);
    return m;
}

// A native Wayland client: no X server to ask, the frames are the compositor's reports.
TimingMeasurements WaylandClient(WaylandCompositorFacts compositor, PreciseTimingParts parts) {
    // The lab's measurements come from an X session, so what belongs to the X server has to be
    // cleared one by one. A value left behind could bring back a line that
    // AWaylandClientIsJudgedByItsCompositor expects to be absent.
    TimingMeasurements m = LabMeasurements();
    m.Session = DisplaySession::Wayland;
    m.XServer.reset();
    m.ServerTime.reset();
    m.FullScreenPresent.reset();
    m.CompositorRunning.reset();
    // With no presented frame there are no frame times either, and the lab's must not stay in
    // their place. This has to be asked before the compositor is moved from below.
    if (compositor.PresentedFlags.empty()) {
        m.Frames.reset();
    }
    m.Compositor = std::move(compositor);
    m.PreciseTiming = parts;
    return m;
}

// What one line of the report must say: its value contains Value, its meaning Meaning.
struct Expected {
    ReportQuantity Quantity;
    // Matched as a part of the line's value, so a row can quote just the words that tell its case
    // from the others.
    std::string Value;
    Verdict Judgement;
    std::string Meaning;
};

struct Situation {
    std::string Name;
    // A function rather than a finished value, so each test builds its own measurements when its
    // fixture is constructed, and a row can adapt a copy of a shared fixture.
    std::function<TimingMeasurements()> Measure;
    std::vector<Expected> Lines;
};

void PrintTo(const Situation& situation, std::ostream* out) {
    *out << situation.Name;
}

constexpr Verdict Good = Verdict::Good;
constexpr Verdict Caution = Verdict::Caution;
constexpr Verdict Poor = Verdict::Poor;
// A line can carry this verdict and still show numbers, as the frame lines timed by a server's
// timer or by estimates do.
constexpr Verdict Unmeasured = Verdict::NotMeasured;

const std::string ServerMonotonic =
    "server time is the monotonic clock in ms, offset +0.15 ms (\u00b10.65 ms)";
const std::string LabFrames =
    "8.33 ms (120.0 Hz), SD 0.05 ms over 150 frames; screen claims 120.0 Hz";
// Follows from the period, swing and claimed rate set in ThroughXServer. Rows append the source of
// the frames, such as " (the server's timer)".
const std::string TimerFrames =
    "16.67 ms (60.0 Hz), SD 0.30 ms over 150 frames; screen claims 60.0 Hz";

// The table is built at the first call and kept for the rest of the program, so the returned
// reference stays valid.
const std::vector<Situation>& Situations() {
    static const std::vector<Situation> situations = {
        {"LabXorg",
         LabMeasurements,
         {{Q::DisplayFrames, LabFrames, Good, ""},
          {Q::DisplayServer, "X11", Good, ""},
          {Q::InputEventTime, ServerMonotonic, Good, ""},
          {Q::PreciseTiming, "fully in force", Good,
           "Onsets come from the display's frames and presses from the server's stamps."},
          {Q::InputThread, "in force, realtime priority 20 through RealtimeKit", Good, ""}}},
        {"Xvfb",
         [] {
             XServerFacts xvfb = Xvfb;
             xvfb.GraphicsDrivers = 0;
             return ThroughXServer(xvfb, DisplaySession::X11);
         },
         {{Q::DisplayFrames, TimerFrames + " (the server's timer)", Unmeasured, ""},
          {Q::XServer, "Xvfb or another virtual X server (The X.Org Foundation)", Poor, ""},
          {Q::InputEventTime, ServerMonotonic, Good, ""},
          {Q::PreciseTiming, "in force on the server's timer", Caution,
           "see the display frames line), and presses from the server's stamps."}}},
        {"XorgDummyDriver",
         [] {
             // Begins with the lab's own server and takes away its drivers, so the expected "no
             // graphics driver" rests on the driver count and not on a different kind of server.
             XServerFacts dummy = LabXorg;
             dummy.GraphicsDrivers = 0;
             return ThroughXServer(dummy, DisplaySession::X11);
         },
         {{Q::XServer, "The X.Org Foundation, no graphics driver", Poor, ""},
          {Q::PreciseTiming, "in force on the server's timer", Caution, ""}}},
        {"XWaylandOfWeston",
         [] {
             return ThroughXWayland({"weston", MonotonicRaw, {}, false});
         },
         {{Q::DisplayFrames, TimerFrames + " (XWayland's estimates)", Unmeasured, ""},
          {Q::Compositor, "running", Poor, "The Wayland compositor holds each frame"},
          {Q::DisplayServer, "XWayland", Poor, ""},
          {Q::WaylandCompositor, "weston, presentation clock CLOCK_MONOTONIC_RAW", Unmeasured, ""},
          {Q::XServer, "XWayland (The X.Org Foundation)", Caution, ""},
          {Q::InputEventTime, ServerMonotonic, Caution, "Presses carry XWayland's times"},
          {Q::PreciseTiming, "in force on XWayland's times", Caution, ""},
          {Q::InputThread, "in force, realtime priority 10", Caution, "when XWayland passes it"}}},
        {"XWaylandOfKWin",
         [] {
             // Without a presentation clock the compositor's line must read "no presentation
             // reports" and be Poor, whereas weston's clock in the row above leaves that line
             // unmeasured.
             return ThroughXWayland({"kwin_wayland", std::nullopt, {}, false});
         },
         {{Q::DisplayServer, "XWayland", Poor, ""},
          {Q::WaylandCompositor, "kwin_wayland, no presentation reports", Poor,
           "XWayland's frame times are its own estimates."},
          {Q::PreciseTiming, "in force on XWayland's times", Caution, ""}}},
        {"WestonNative",
         [] {
             // Three frames were reported, but none has the Hardware flag, so their times count as
             // estimates and the frames line is not judged. The last true of the parts marks
             // nanosecond input times, which make an input thread unnecessary although none is
             // given.
             return WaylandClient({"weston", MonotonicRaw, {0, 0, 0}, true},
                                  {true, true, std::nullopt, true});
         },
         {{Q::DisplayFrames, LabFrames + " (the compositor's estimates)", Unmeasured, ""},
          {Q::MissedFrames, "0 of 150", Unmeasured, ""},
          {Q::DisplayServer, "Wayland", Caution, ""},
          {Q::WaylandCompositor, "CLOCK_MONOTONIC_RAW, not hardware-timed, composited", Poor, ""},
          {Q::InputEventTime, "the compositor's, in nanoseconds", Good, ""},
          {Q::PreciseTiming, "in force on the compositor's estimates", Caution,
           "and presses from the compositor's nanosecond stamps."},
          {Q::InputThread, "not needed: the compositor's nanosecond times", Good, ""}}},
        {"SwayNative",
         [] {
             // Hardware timing without ZeroCopy makes the frames Good but leaves the compositor's
             // line at Caution. With the nanosecond part false, the input times are the
             // compositor's milliseconds.
             return WaylandClient({"sway", Monotonic, {Hardware, Hardware}, true},
                                  {true, true, std::nullopt, false});
         },
         {{Q::DisplayFrames, LabFrames, Good, ""},
          {Q::WaylandCompositor, "CLOCK_MONOTONIC, hardware-timed, composited", Caution, ""},
          {Q::InputEventTime, "the compositor's, in milliseconds", Good, ""},
          {Q::PreciseTiming, "fully in force", Good,
           "Onsets come from the display's frames and presses from the compositor's millisecond "
           "stamps."},
          {Q::InputThread, "not possible for a Wayland client", Caution, ""}}},
        {"MutterNative",
         [] {
             // Differs from the sway row in the ZeroCopy flag on both frames, which lifts the
             // compositor's line from Caution to Good.
             return WaylandClient({"mutter",
                                   Monotonic,
                                   {Hardware | flags::ZeroCopy, Hardware | flags::ZeroCopy},
                                   true},
                                  {true, true, std::nullopt, false});
         },
         {{Q::WaylandCompositor,
           "mutter, presentation clock CLOCK_MONOTONIC, hardware-timed, "
           "zero-copy",
           Good, ""},
          {Q::PreciseTiming, "fully in force", Good, ""}}},
        {"KWinNative",
         [] {
             return WaylandClient({"kwin_wayland", std::nullopt, {}, false},
                                  {false, true, std::nullopt, false});
         },
         {{Q::DisplayFrames, "could not measure", Unmeasured, ""},
          {Q::DisplayServer, "Wayland", Poor, ""},
          {Q::WaylandCompositor, "kwin_wayland, no presentation reports", Poor, ""},
          {Q::InputEventTime, "the compositor's, in milliseconds", Good, ""},
          {Q::PreciseTiming, "falls back: onset", Caution, ""},
          {Q::InputThread, "not possible for a Wayland client", Caution, ""}}},
        // A compositor that promised reports and answered none of the check's frames.
        {"SilentCompositor",
         [] {
             // The parts say that onsets come from frames, yet the expected line falls back on the
             // onset: a clock with no reported frame behind it is not enough.
             return WaylandClient({"weston", Monotonic, {}, true},
                                  {true, true, std::nullopt, true});
         },
         {{Q::DisplayServer, "Wayland", Poor, ""},
          {Q::WaylandCompositor, "CLOCK_MONOTONIC, no frame reported", Poor, ""},
          {Q::PreciseTiming, "falls back: onset", Caution, ""}}},
        {"Fallback",
         [] {
             TimingMeasurements m;
             m.Session = DisplaySession::Other;
             // Set to a default value rather than left empty, so that there is a precise timing
             // line to judge, with both onset and stamps falling back.
             m.PreciseTiming = PreciseTimingParts{};
             return m;
         },
         {{Q::DisplayServer, "other", Caution, ""},
          {Q::InputEventTime, "could not measure", Unmeasured, ""},
          {Q::PreciseTiming, "falls back: onset and stamps", Poor, ""},
          {Q::InputThread, "not running", Caution, ""}}},
    };
    return situations;
}

// Puts a line into one string, "name: value [verdict] meaning". The rules below search it for
// phrases such as "Display server: XWayland", so the separator after the name is part of what they
// rely on.
std::string LineText(const ReportLine& line) {
    return QuantityName(line.Quantity) + ": " + line.Value + " [" + VerdictText(line.Judgement) +
           "] " + line.Meaning;
}

// A line that the report lacks gives a text in which no phrase is found, so the rules can ask
// about optional lines without a check of their own.
std::string Text(const TimingReport& report, ReportQuantity quantity) {
    const ReportLine* line = FindLine(report, quantity);
    return line == nullptr ? std::string() : LineText(*line);
}

bool Says(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class DisplayServerAgreement : public testing::TestWithParam<Situation> {
protected:
    // Computed while the fixture is constructed, which works because GoogleTest sets the parameter
    // before that. Each test gets a fresh report.
    TimingReport report = AssessTiming(GetParam().Measure());
};

TEST_P(DisplayServerAgreement, LinesTellWhatThisServerGives) {
    for (const Expected& expected : GetParam().Lines) {
        SCOPED_TRACE(QuantityName(expected.Quantity));
        const ReportLine* line = FindLine(report, expected.Quantity);
        // An ASSERT, because the lines below dereference the pointer; it ends the test at the
        // first missing line.
        ASSERT_NE(line, nullptr);
        // Compares the verdicts as text so that a failure shows words instead of enum numbers.
        EXPECT_EQ(VerdictText(line->Judgement), VerdictText(expected.Judgement)) << LineText(*line);
        EXPECT_TRUE(Says(line->Value, expected.Value)) << LineText(*line);
        EXPECT_TRUE(Says(line->Meaning, expected.Meaning)) << LineText(*line);
    }
}

// The onset is only as good as the frames it comes from: precise timing is never good where the
// frames line says no display timed them or the compositor's reports are poor.
TEST_P(DisplayServerAgreement, PreciseTimingIsNoBetterThanItsFrames) {
    const ReportLine* precise = FindLine(report, Q::PreciseTiming);
    ASSERT_NE(precise, nullptr);
    // The rule binds one way: a weaker verdict on precise timing may go with any frames.
    if (precise->Judgement != Verdict::Good) {
        return;
    }
    const ReportLine* frames = FindLine(report, Q::DisplayFrames);
    ASSERT_NE(frames, nullptr);
    EXPECT_NE(frames->Judgement, Verdict::NotMeasured) << LineText(*frames);
    // Not every report has this line, so its absence is no failure here, unlike that of the frames
    // line.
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
    // Holds in both directions. In WestonNative both lines speak of nanoseconds; in SwayNative
    // neither does, and a thread line that mentioned them would fail.
    EXPECT_EQ(Says(thread, "nanosecond"), nanoseconds) << thread << "\n" << input;
    // When the stamps fall back, the line need not name a source for the presses, so there is
    // nothing to compare.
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
    // One direction only: the thread line may be silent about milliseconds, as in the Sway row,
    // but if it names them the input line must agree.
    if (Says(thread, "compositor's millisecond")) {
        EXPECT_TRUE(Says(input, "the compositor's, in milliseconds")) << input;
    }
}

// Under XWayland the compositor decides frames and input: no line calls their times good, and
// none advises switching the compositor off.
TEST_P(DisplayServerAgreement, XWaylandTimesAreNeverGood) {
    // The session is recognised from the report's own text, so the rule covers any situation whose
    // report says XWayland, without a mark in the table.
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
    // The name and colon in the phrase keep XWayland out: there an X follows "Display server: ",
    // so a search for "Wayland" alone would match too much.
    if (!Says(Text(report, Q::DisplayServer), "Display server: Wayland")) {
        return;
    }
    // These lines must be missing altogether; a line saying that it could not be measured would
    // fail as well.
    for (const Q xOnly : {Q::FullScreenPresent, Q::Compositor, Q::XServer, Q::Renderer}) {
        EXPECT_EQ(FindLine(report, xOnly), nullptr) << QuantityName(xOnly);
    }
    EXPECT_NE(FindLine(report, Q::WaylandCompositor), nullptr);
}

// Every situation runs through each of the tests above, and its Name ends the test's name, so
// names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Servers, DisplayServerAgreement, testing::ValuesIn(Situations()),
                         [](const testing::TestParamInfo<Situation>& info) {
                             return info.param.Name;
                         });

} // namespace
} // namespace kelvora
