#pragma once

#include <string_view>

#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// The display server the program's frames and input pass through. An X server that names itself
// XWayland is XWayland, whatever the session's other signs say.
enum class DisplayServerKind { Unknown, X11, XWayland, Wayland, Other };

// What a Wayland compositor's presentation reports are worth, for the frames the check asked.
enum class CompositorReports {
    // No compositor was asked.
    Unknown,
    NotOffered,
    // On a clock that jumps when set.
    UnusableClock,
    // Offered, but not to this program (a client of XWayland).
    NotAskedFromHere,
    // Offered, but none of the check's frames was reported.
    Silent,
    // The compositor's own estimate of when a frame showed, not the display's.
    Estimated,
    // The display's own times.
    DisplayTimed,
};

// Whose clock times the frames the check read.
enum class FrameTiming {
    // A display's refresh, as a graphics driver or the display hardware reports it.
    Display,
    // A server without a graphics driver paces them on a timer of its own.
    ServerTimer,
    // XWayland's frames, which follow the compositor's.
    XWaylandEstimates,
    // A compositor's own estimates.
    CompositorEstimates,
};

// What times the disc's onset under precise timing.
enum class OnsetSource { NotAsked, Fallback, ReportedFrame };

// What times a button press under precise timing.
enum class PressTiming {
    NotAsked,
    Handler,
    ServerMilliseconds,
    // XWayland's milliseconds, which follow the compositor's input.
    XWaylandMilliseconds,
    CompositorMilliseconds,
    CompositorNanoseconds,
    // Windows: the input thread's arrivals, matched to the messages by their tick count.
    MessageArrivals,
};

// How the X server's time of an event relates to our clock.
enum class ServerClock {
    Unknown,
    // Our monotonic clock within the server's millisecond.
    Ours,
    // Our monotonic clock, but further off than a millisecond.
    OursOffset,
    Another,
};

// The facts the report's lines are judged from, each decided once from the measurements so that
// no two lines can tell them differently.
struct TimingFacts {
    DisplayServerKind Server = DisplayServerKind::Unknown;
    // The X server is XWayland (older ones tell it only by the session).
    bool XWaylandServer = false;
    // A Wayland compositor stands behind the display, natively or through XWayland.
    bool WaylandDesktop = false;
    // A simulated X server, as Xvfb: no video modes, no direct rendering.
    bool VirtualXServer = false;
    // No graphics driver drives the X server's screen (a dummy or virtual one).
    bool NoGraphicsDriver = false;
    CompositorReports Reports = CompositorReports::Unknown;
    // Every reported frame showed the window's picture as drawn, not copied into the compositor's.
    bool ShownAsDrawn = false;
    FrameTiming Frames = FrameTiming::Display;
    OnsetSource Onset = OnsetSource::NotAsked;
    PressTiming Presses = PressTiming::NotAsked;
    ServerClock EventClock = ServerClock::Unknown;
};

TimingFacts DecideTimingFacts(const TimingMeasurements& measurements);

bool HasExtension(const XServerFacts& server, std::string_view name);
// Newer XWayland servers carry an extension of that name.
bool NamesItselfXWayland(const XServerFacts& server);

} // namespace kelvora
