/*
 * Judges the measurements without asking the system anything further. DecideTimingFacts fills one
 * TimingFacts step by step, and the helpers that take the half-filled facts rely on that order:
 * the frames' timing needs the server, its drivers and the compositor's reports, and the presses'
 * timing needs the server and its clock. Where a measurement is absent, the judgement resting on
 * it mostly stays at Unknown or NotAsked.
 */
#include "timing/check/TimingFacts.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "timing/EventStamp.h"
#include "timing/PresentationFeedback.h"

namespace kelvora {

namespace {

// The server's time counts whole milliseconds: a clock that is ours reads within one of it.
constexpr std::chrono::milliseconds MatchingServerOffset{1};

DisplayServerKind ServerKind(const TimingMeasurements& m, bool xwaylandServer) {
    if (!m.Session) {
        return DisplayServerKind::Unknown;
    }
    switch (*m.Session) {
    case DisplaySession::X11:
        // The session's own sign is the next case, so here xwaylandServer can only come from the
        // server's extension, which outweighs a session that calls itself X11.
        return xwaylandServer ? DisplayServerKind::XWayland : DisplayServerKind::X11;
    case DisplaySession::XWayland:
        return DisplayServerKind::XWayland;
    case DisplaySession::Wayland:
        return DisplayServerKind::Wayland;
    case DisplaySession::Other:
        break;
    }
    return DisplayServerKind::Other;
}

// Each test rules out one reason for having no usable reports, so their order picks the reason
// told: an unusable clock is named even when this program never asked for reports.
CompositorReports JudgeReports(const TimingMeasurements& m) {
    if (!m.Compositor) {
        return CompositorReports::Unknown;
    }
    const WaylandCompositorFacts& c = *m.Compositor;
    if (!c.PresentationClock) {
        return CompositorReports::NotOffered;
    }
    if (!PresentationClockUsable(*c.PresentationClock)) {
        return CompositorReports::UnusableClock;
    }
    if (!c.PresentationAsked) {
        return CompositorReports::NotAskedFromHere;
    }
    // No flags mean silence only once asking is certain; tested earlier, a program that never
    // asked would count as Silent, and JudgeOnset would send its onset to the fallback.
    if (c.PresentedFlags.empty()) {
        return CompositorReports::Silent;
    }
    // One frame without the display's stamp is enough to doubt them all.
    return std::all_of(c.PresentedFlags.begin(), c.PresentedFlags.end(), HardwareTimed)
               ? CompositorReports::DisplayTimed
               : CompositorReports::Estimated;
}

bool AllShownAsDrawn(const TimingMeasurements& m) {
    // std::all_of is true of an empty range, so without the empty test a compositor that reported
    // no frame would pass as showing all of them as drawn.
    return m.Compositor && !m.Compositor->PresentedFlags.empty() &&
           std::all_of(m.Compositor->PresentedFlags.begin(), m.Compositor->PresentedFlags.end(),
                       ShownWithoutCopy);
}

FrameTiming JudgeFrames(const TimingFacts& facts) {
    switch (facts.Server) {
    case DisplayServerKind::Wayland:
        // Anything short of DisplayTimed counts as an estimate, reports that are silent or not
        // offered included.
        return facts.Reports == CompositorReports::DisplayTimed ? FrameTiming::Display
                                                                : FrameTiming::CompositorEstimates;
    case DisplayServerKind::XWayland:
        return FrameTiming::XWaylandEstimates;
    case DisplayServerKind::Unknown:
    case DisplayServerKind::X11:
    case DisplayServerKind::Other:
        break;
    }
    return facts.NoGraphicsDriver ? FrameTiming::ServerTimer : FrameTiming::Display;
}

// A compositor that offers reports but cannot or did not answer leaves the onset to the
// fallback, whatever the platform promised when precise timing was switched on.
OnsetSource JudgeOnset(const TimingMeasurements& m, CompositorReports reports) {
    if (!m.PreciseTiming) {
        return OnsetSource::NotAsked;
    }
    // Estimated reports do not fail here: they still time the onset if FrameOnset is set.
    const bool reportsFail =
        reports == CompositorReports::Silent || reports == CompositorReports::UnusableClock;
    return m.PreciseTiming->FrameOnset && !reportsFail ? OnsetSource::ReportedFrame
                                                       : OnsetSource::Fallback;
}

ServerClock JudgeServerClock(const TimingMeasurements& m) {
    if (!m.ServerTime) {
        return ServerClock::Unknown;
    }
    const ServerTimeSample& sample = *m.ServerTime;
    if (!ServerClockAgrees(sample.Server, sample.Before, sample.After)) {
        return ServerClock::Another;
    }
    // The offset counts in either direction: 1 ms early or late is still Ours, 1.2 ms is
    // OursOffset.
    return std::chrono::abs(MeasureServerClockOffset(sample).Offset) <= MatchingServerOffset
               ? ServerClock::Ours
               : ServerClock::OursOffset;
}

PressTiming JudgePresses(const TimingMeasurements& m, const TimingFacts& facts) {
    if (!m.PreciseTiming) {
        return PressTiming::NotAsked;
    }
    if (!m.PreciseTiming->EventStamps) {
        return m.PreciseTiming->InputThread ? PressTiming::MessageArrivals : PressTiming::Handler;
    }
    // Wayland is settled before the X server's clock is looked at, as its stamps come from the
    // compositor.
    if (facts.Server == DisplayServerKind::Wayland) {
        return m.PreciseTiming->CompositorNanoseconds ? PressTiming::CompositorNanoseconds
                                                      : PressTiming::CompositorMilliseconds;
    }
    // The check's own reading of the server's clock outweighs the one at start-up.
    if (facts.EventClock == ServerClock::Another) {
        // Only a clock known to be another's rejects the stamps; with no sample EventClock is
        // Unknown and the stamps stand.
        return PressTiming::Handler;
    }
    return facts.Server == DisplayServerKind::XWayland ? PressTiming::XWaylandMilliseconds
                                                       : PressTiming::ServerMilliseconds;
}

// A real X.Org server drives video modes; Xvfb and its kin have none and no direct rendering.
bool IsVirtualXServer(const XServerFacts& server) {
    // Any one of these extensions is enough to rule a virtual server out.
    return !HasExtension(server, "XFree86-VidModeExtension") && !HasExtension(server, "DRI2") &&
           !HasExtension(server, "DRI3") && !NamesItselfXWayland(server);
}

} // namespace

bool HasExtension(const XServerFacts& server, std::string_view name) {
    return std::find(server.Extensions.begin(), server.Extensions.end(), name) !=
           server.Extensions.end();
}

bool NamesItselfXWayland(const XServerFacts& server) {
    return HasExtension(server, "XWAYLAND");
}

TimingFacts DecideTimingFacts(const TimingMeasurements& m) {
    TimingFacts facts;
    // Older XWayland servers do not name themselves by an extension; the session tells.
    facts.XWaylandServer =
        m.XServer && (NamesItselfXWayland(*m.XServer) || m.Session == DisplaySession::XWayland);
    facts.Server = ServerKind(m, facts.XWaylandServer);
    facts.WaylandDesktop = m.Compositor || facts.Server == DisplayServerKind::Wayland ||
                           facts.Server == DisplayServerKind::XWayland;
    facts.VirtualXServer = m.XServer && IsVirtualXServer(*m.XServer);
    // An empty optional never equals 0, so a driver count the server could not tell is not taken
    // for none.
    facts.NoGraphicsDriver = m.XServer && m.XServer->GraphicsDrivers == 0;
    facts.Reports = JudgeReports(m);
    facts.ShownAsDrawn = AllShownAsDrawn(m);
    facts.Frames = JudgeFrames(facts);
    facts.Onset = JudgeOnset(m, facts.Reports);
    facts.EventClock = JudgeServerClock(m);
    // Comes last because it reads both Server and EventClock.
    facts.Presses = JudgePresses(m, facts);
    return facts;
}

} // namespace kelvora
