/*
 * Words the report's lines on how presses and onsets are timed: who stamps a press, whether
 * precise timing holds or falls back, and whether a thread of the program's own reads the buttons.
 * The functions are stateless and take their decisions mainly from TimingFacts, with
 * TimingMeasurements supplying the numbers shown. In each one the order of the tests is the order
 * of precedence, so a special platform such as XWayland must be tested before the general case
 * that would earn a better verdict. Texts refer to other lines of the report by name.
 */
#include "timing/check/InputLines.h"

#include <string>

#include "timing/EventStamp.h"
#include "timing/check/ReportNumbers.h"

namespace kelvora {

namespace {

// Who stamps the presses, as the precise-timing line names them.
std::string PressStamps(PressTiming presses) {
    switch (presses) {
    case PressTiming::CompositorNanoseconds:
        return "the compositor's nanosecond stamps";
    case PressTiming::CompositorMilliseconds:
        return "the compositor's millisecond stamps";
    case PressTiming::XWaylandMilliseconds:
        return "XWayland's stamps";
    case PressTiming::MessageArrivals:
        return "the input thread's arrivals";
    // Only ServerMilliseconds really fits the text below. Handler does not get this far, because
    // PreciseTimingLine returns for it before asking for the stamps' name.
    case PressTiming::NotAsked:
    case PressTiming::Handler:
    case PressTiming::ServerMilliseconds:
        break;
    }
    return "the server's stamps";
}

} // namespace

// First settles the ways of timing a press that need no server clock, then compares the server's
// clock with ours and judges the rest by that comparison.
ReportLine InputStampLine(const TimingMeasurements& m, const TimingFacts& facts) {
    const ReportQuantity quantity = ReportQuantity::InputEventTime;
    if (facts.Presses == PressTiming::CompositorNanoseconds) {
        return {quantity, "the compositor's, in nanoseconds", Verdict::Good,
                "Button presses are timed by the compositor when it takes them from the device."};
    }
    if (facts.Presses == PressTiming::CompositorMilliseconds) {
        return {quantity, "the compositor's, in milliseconds", Verdict::Good,
                "Button presses are timed by the compositor when it takes them from the device, "
                "to the millisecond; each time is checked against our clock."};
    }
    // Like the two cases above, this must return before the clock tests, which would report a
    // missing X server time although presses are well timed.
    if (facts.Presses == PressTiming::MessageArrivals) {
        return {quantity, "the messages' tick count, in ms", Verdict::Good,
                "Each button message is matched by its tick count to the raw report that the "
                "program's input thread timed on arrival."};
    }
    if (facts.EventClock == ServerClock::Unknown) {
        return NotMeasured(quantity, "No X server time to compare with our clock.");
    }
    // Relies on a rule between the two arguments: an EventClock other than Unknown means that
    // ServerTime holds readings.
    const ServerClockOffset measured = MeasureServerClockOffset(*m.ServerTime);
    // The escape is the plus-minus sign.
    const std::string offset = "offset " + SignedMilliseconds(measured.Offset) + " (\u00b1" +
                               Milliseconds(measured.Uncertainty) + ")";
    // A different clock cannot be set against our times, so the offset is shown only for
    // information.
    if (facts.EventClock == ServerClock::Another) {
        return {quantity, "server time is another clock, " + offset, Verdict::Caution,
                "Presses are timed when the program handles them, later by the event loop's "
                "delay."};
    }
    const std::string value = "server time is the monotonic clock in ms, " + offset;
    // The clocks may agree now and the presses still be timed in the handler, because precise
    // timing made its choice when it started.
    if (facts.Presses == PressTiming::Handler) {
        return {quantity, value, Verdict::Caution,
                "Precise timing found no server clock that agrees with ours when it started: "
                "presses are timed when the program handles them."};
    }
    // Must precede the test for our own clock: XWayland's times can match our clock and still not
    // be the moment of the press.
    if (facts.Server == DisplayServerKind::XWayland) {
        return {quantity, value, Verdict::Caution,
                "Presses carry XWayland's times, which follow the compositor's input: see the "
                "display server line."};
    }
    if (facts.EventClock == ServerClock::Ours) {
        return {quantity, value, Verdict::Good,
                "Button presses are timed by the server when they happen, to the millisecond."};
    }
    // Left here is a clock that is neither ours nor wholly another; the offset already in the
    // value is the error the text speaks of.
    return {quantity, value, Verdict::Caution,
            "Presses are timed by the server's clock, which runs this far from ours: each press "
            "time carries up to that error."};
}

// Tests the four combinations of onset and stamps: both fallen back is Poor, one is Caution, and
// only with neither does the source of the frames decide.
ReportLine PreciseTimingLine(const TimingFacts& facts) {
    const ReportQuantity quantity = ReportQuantity::PreciseTiming;
    if (facts.Onset == OnsetSource::NotAsked) {
        return NotMeasured(quantity, "The display platform was not asked what it gives.");
    }
    const bool onsetFallsBack = facts.Onset == OnsetSource::Fallback;
    const bool stampsFallBack = facts.Presses == PressTiming::Handler;
    if (onsetFallsBack && stampsFallBack) {
        return {quantity, "falls back: onset and stamps", Verdict::Poor,
                "Onsets and presses are both timed in the program: each time carries the event "
                "loop's delay."};
    }
    if (onsetFallsBack) {
        return {quantity, "falls back: onset", Verdict::Caution,
                "The onset is the timer and repaint, not a reported frame: it may be off by a "
                "frame."};
    }
    if (stampsFallBack) {
        return {quantity, "falls back: event stamps", Verdict::Caution,
                "Presses are timed in the handler, later by the event loop's delay."};
    }
    // The tail of a sentence that the cases below begin: for a display's frames and
    // MessageArrivals it reads "Onsets come from the display's frames and presses from the input
    // thread's arrivals."
    const std::string presses = " and presses from " + PressStamps(facts.Presses) + ".";
    // Precise timing works in all these cases, yet only frames timed by the display reach Good.
    // The XWayland text names the stamps itself and leaves out the shared tail.
    switch (facts.Frames) {
    case FrameTiming::XWaylandEstimates:
        return {quantity, "in force on XWayland's times", Verdict::Caution,
                "Onsets come from XWayland's frames and presses from its stamps, which the "
                "compositor's own frames and input follow: see the display server line."};
    case FrameTiming::CompositorEstimates:
        return {quantity, "in force on the compositor's estimates", Verdict::Caution,
                "Onsets come from the compositor's own estimate of each frame, not the "
                "display's (see the Wayland compositor line)," +
                    presses};
    case FrameTiming::ServerTimer:
        return {quantity, "in force on the server's timer", Verdict::Caution,
                "Onsets come from the frames the server paces on a timer of its own, not a "
                "display's (see the display frames line)," +
                    presses};
    case FrameTiming::Display:
        break;
    }
    return {quantity, "fully in force", Verdict::Good,
            "Onsets come from the display's frames" + presses};
}

ReportLine InputThreadLine(const TimingMeasurements& m, const TimingFacts& facts) {
    const ReportQuantity quantity = ReportQuantity::InputThread;
    if (!m.PreciseTiming) {
        return NotMeasured(quantity, "The display platform was not asked what it gives.");
    }
    if (!m.PreciseTiming->InputThread) {
        // Asked before the Wayland case below, or a Wayland client with nanosecond stamps would be
        // marked down for a thread it does not need.
        if (facts.Presses == PressTiming::CompositorNanoseconds) {
            return {quantity, "not needed: the compositor's nanosecond times", Verdict::Good,
                    "The compositor sends each button event's time in nanoseconds, as it took the "
                    "event from the device: no thread of the program's own is needed."};
        }
        if (facts.Server == DisplayServerKind::Wayland) {
            return {quantity, "not possible for a Wayland client", Verdict::Caution,
                    "A Wayland client reads no input device itself: a press is timed to the "
                    "compositor's millisecond, up to 1 ms off."};
        }
        return {quantity, "not running", Verdict::Caution,
                "No thread of the program's own reads the button events: a press is timed to the "
                "server's millisecond at best, up to 1 ms off."};
    }
    const InputThreadPriority& priority = *m.PreciseTiming->InputThread;
    const std::string value = "in force, " + InputThreadPriorityText(priority);
    // Comes before the priority is weighed: even a realtime thread sees an event only once
    // XWayland passes it on.
    if (facts.Server == DisplayServerKind::XWayland) {
        return {quantity, value, Verdict::Caution,
                "A thread of the program's own times each button event when XWayland passes it "
                "on, after the compositor's input: see the display server line."};
    }
    // The two ways a thread's priority is raised on Windows; they decide which explanation fits
    // when the verdict is not Good.
    const bool windowsRaised = priority.Scheduling == ThreadScheduling::MultimediaTask ||
                               priority.Scheduling == ThreadScheduling::TimeCritical;
    // Under Wine the multimedia task does not count as proof of priority, so it falls through to
    // the next branch.
    if (priority.Scheduling == ThreadScheduling::Realtime ||
        (priority.Scheduling == ThreadScheduling::MultimediaTask && !priority.UnderWine)) {
        return {quantity, value, Verdict::Good,
                "A thread of the program's own times each button event when it arrives, below "
                "the millisecond, ahead of other programs."};
    }
    // Left here are a multimedia task under Wine and a time-critical thread. Without Wine it can
    // only be the latter, which is why the text may say that MMCSS did not take the thread.
    if (windowsRaised) {
        return {quantity, value, Verdict::Caution,
                priority.UnderWine
                    ? "A thread of the program's own times each button event when Wine passes it "
                      "on; nothing confirms its priority."
                    : "A thread of the program's own times each button event when it arrives, but "
                      "programs of higher priority can hold it up; a late time falls back to the "
                      "handler's. The multimedia scheduler (MMCSS) did not take the thread."};
    }
    return {quantity, value, Verdict::Caution,
            "A thread of the program's own times each button event when it arrives, but other "
            "programs can hold it up; a late time falls back to the server's millisecond. "
            "Install RealtimeKit (rtkit) or allow realtime priority (rtprio) for the user."};
}

} // namespace kelvora
