/*
 * Words the report's lines on the display side: each function turns measurements and facts into
 * one ReportLine of quantity, shown value, verdict and explanation. The functions keep no state
 * and change no input, so they may run in any order. They first return NotMeasured when what they
 * depend on is absent, and that early return is what makes the later dereferences valid. After it
 * the branches run in order of precedence, and the first match decides. Some texts send the reader
 * to another line of the report, so a change of wording in one function can leave a pointer in
 * another out of step.
 */
#include "timing/check/DisplayLines.h"

#include <cmath>
#include <string>

#include "timing/PresentationFeedback.h"
#include "timing/check/FrameStatistics.h"
#include "timing/check/ReportNumbers.h"

namespace kelvora {

namespace {

// Starts with a space because FramesLine appends it to a complete sentence.
constexpr const char* NoDisplayTimes =
    " A display's refresh and the moment a stimulus shows cannot be measured here.";

// Whose frames the check read when no display timed them: the value's note and what it means.
struct UntimedFrames {
    // Goes straight after the frame value, hence the leading space. FramesLine uses Note and
    // Meaning, MissedFramesLine uses Missed.
    const char* Note;
    const char* Meaning;
    const char* Missed;
};

// Meant for timings other than Display; both callers test for that first. Display is listed only
// to complete the switch and would get the server timer's texts.
UntimedFrames WhoseFrames(FrameTiming timing) {
    switch (timing) {
    case FrameTiming::XWaylandEstimates:
        return {" (XWayland's estimates)",
                "XWayland's frames follow the compositor's, which decides when they show.",
                "XWayland's frames say nothing of a display's missed refreshes."};
    case FrameTiming::CompositorEstimates:
        return {" (the compositor's estimates)",
                "The compositor times these frames itself, not by the display.",
                "Frames the compositor times itself say nothing of a display's missed "
                "refreshes."};
    case FrameTiming::ServerTimer:
    case FrameTiming::Display:
        break;
    }
    return {" (the server's timer)",
            "No graphics driver shows these frames: the server paces them on a timer of its own.",
            "Frames paced by the server's timer say nothing of a display's missed refreshes."};
}

} // namespace

// Builds the full value before asking who timed the frames, so frames that no display timed still
// show their numbers, but with NotMeasured in place of a judgement.
ReportLine FramesLine(const TimingMeasurements& m, const TimingFacts& facts) {
    const ReportQuantity quantity = ReportQuantity::DisplayFrames;
    if (!m.Frames) {
        return NotMeasured(quantity, "The display server gives no frame reports here; frame "
                                     "times cannot be known without a photodiode.");
    }
    // AnalyseFrames gives nothing when fewer than 50 plausible intervals remain, so having reports
    // is not yet enough for a line.
    const auto statistics = AnalyseFrames(*m.Frames);
    if (!statistics) {
        return NotMeasured(quantity, "Too few regular frame reports came to judge the display.");
    }
    // The period is in milliseconds, so 16.67 ms gives about 60.0 Hz. Intervals under 4 ms are
    // dropped by the analysis, which keeps the divisor away from zero.
    const double measuredHz = 1000.0 / statistics->PeriodMs;
    std::string value = Fixed(statistics->PeriodMs, 2) + " ms (" + Fixed(measuredHz, 1) +
                        " Hz), SD " + Fixed(statistics->SdMs, 2) + " ms over " +
                        std::to_string(statistics->Intervals) + " frames; screen claims ";
    // A claim of zero or less counts as no claim. This flag also guards each later dereference of
    // ClaimedRefreshHz.
    const bool claimKnown = m.ClaimedRefreshHz && *m.ClaimedRefreshHz > 0;
    value += claimKnown ? Fixed(*m.ClaimedRefreshHz, 1) + " Hz" : "nothing";
    // This must come before the verdicts below: a server's own timer can be perfectly steady and
    // would otherwise earn Good without any display behind it.
    if (facts.Frames != FrameTiming::Display) {
        const UntimedFrames whose = WhoseFrames(facts.Frames);
        return {quantity, value + whose.Note, Verdict::NotMeasured,
                std::string(whose.Meaning) + NoDisplayTimes};
    }
    // The tolerance is a tenth of the claim, not of the measured rate: a claim of 60 Hz accepts 54
    // to 66 Hz. Without a known claim this is false, so Good is then out of reach.
    const bool nearClaim =
        claimKnown && std::abs(measuredHz - *m.ClaimedRefreshHz) <= 0.1 * *m.ClaimedRefreshHz;
    // Unevenness is judged before the claim, so a spread of 1.2 ms is Poor even when the mean rate
    // matches the screen exactly.
    if (statistics->SdMs > UnsteadyFrameSdMs) {
        return {quantity, value, Verdict::Poor,
                "Frames come unevenly, by more than 1 ms: every stimulus onset carries that much "
                "error."};
    }
    if (statistics->SdMs <= SteadyFrameSdMs && nearClaim) {
        return {quantity, value, Verdict::Good,
                "Frames come at a steady rate: onsets are known to a fraction of a millisecond."};
    }
    // What is left has a spread of at most 1 ms but is either not steady enough or not near a
    // known claim. A mismatch with the claim is named first, even if the spread also lies above
    // 0.2 ms.
    return {quantity, value, Verdict::Caution,
            claimKnown && !nearClaim
                ? "The measured rate differs from what the screen claims: a driver or a "
                  "compositor paces the frames, and onsets may be off by a frame."
                : "Frames vary by up to 1 ms: onsets carry that much error."};
}

// Analyses the same reports as FramesLine and also withholds a verdict unless the display timed
// them, so the two lines agree on when frames can be judged.
ReportLine MissedFramesLine(const TimingMeasurements& m, const TimingFacts& facts) {
    const ReportQuantity quantity = ReportQuantity::MissedFrames;
    // Missing reports and too few regular ones both end as an empty result and share one answer.
    const auto statistics = m.Frames ? AnalyseFrames(*m.Frames) : std::nullopt;
    if (!statistics) {
        return NotMeasured(quantity, "Without regular frame reports missed frames cannot be "
                                     "counted.");
    }
    // The total is the frames that came plus those that did not: 595 intervals and 5 missed read
    // as "5 of 600".
    const std::string value = std::to_string(statistics->Missed) + " of " +
                              std::to_string(statistics->Intervals + statistics->Missed);
    if (facts.Frames != FrameTiming::Display) {
        return {quantity, value, Verdict::NotMeasured, WhoseFrames(facts.Frames).Missed};
    }
    if (statistics->Missed == 0) {
        return {quantity, value, Verdict::Good, "No frame came late while the check ran."};
    }
    // Cross-multiplying keeps the one percent limit in whole numbers. Missed frames are held
    // against the intervals that came, not the total shown: 5 missed with 595 intervals is Caution
    // (500 <= 595), 6 with 594 is Poor (600 > 594).
    if (statistics->Missed * 100 <= statistics->Intervals) {
        return {quantity, value, Verdict::Caution,
                "A few frames came late: an onset at such a frame is late by one frame."};
    }
    return {quantity, value, Verdict::Poor,
            "Frames come late often: many onsets will be late by a frame or more."};
}

ReportLine PresentLine(const TimingMeasurements& m) {
    const ReportQuantity quantity = ReportQuantity::FullScreenPresent;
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
    // Leaves the switch for the return below it, which also gives an answer for a value no case
    // names.
    case PresentMode::Other:
        break;
    }
    return {quantity, "skipped or suboptimal copy", Verdict::Poor,
            "The server skipped or degraded the frame: onsets cannot be trusted to the frame."};
}

ReportLine CompositorLine(const TimingMeasurements& m, const TimingFacts& facts) {
    const ReportQuantity quantity = ReportQuantity::Compositor;
    if (!m.CompositorRunning) {
        return NotMeasured(quantity, "Whether a compositor runs cannot be asked here.");
    }
    // The test above asks whether there is an answer at all; this one reads the answer, so
    // "unknown" and "no compositor" stay apart.
    if (!*m.CompositorRunning) {
        return {quantity, "none", Verdict::Good,
                "Frames go to the screen without a compositor's delay."};
    }
    // Behind XWayland the compositor is the Wayland desktop itself, which stays.
    if (facts.Server == DisplayServerKind::XWayland) {
        // The verdict is the same as for any running compositor; only the advice differs, since
        // switching it off is no option behind XWayland.
        return {quantity, "running", Verdict::Poor,
                "The Wayland compositor holds each frame for a refresh or more: onsets come later "
                "than reported, often unevenly. See the display server line."};
    }
    return {quantity, "running", Verdict::Poor,
            "A compositor holds each frame for a refresh or more: onsets come later than "
            "reported, often unevenly. Switch it off or use a session without one."};
}

ReportLine SessionLine(const TimingFacts& facts) {
    const ReportQuantity quantity = ReportQuantity::DisplayServer;
    switch (facts.Server) {
    case DisplayServerKind::Unknown:
        return NotMeasured(quantity, "The kind of display server is unknown.");
    case DisplayServerKind::X11:
        return {quantity, "X11", Verdict::Good,
                "Frame and input times come from the X server itself."};
    case DisplayServerKind::XWayland:
        return {quantity, "XWayland", Verdict::Poor,
                "A Wayland compositor decides when frames show and passes input on: X frame and "
                "event times are its estimates. Install Qt's Wayland plugin (qt6-wayland) to run "
                "as a Wayland client, or log in to an X11 session."};
    case DisplayServerKind::Wayland:
        // Wayland does not reach Good here, because the compositor draws the frames either way.
        // Having reports, even estimated ones, lifts the line from Poor to Caution; how good the
        // stamps are is judged in WaylandCompositorLine.
        if (facts.Reports == CompositorReports::DisplayTimed ||
            facts.Reports == CompositorReports::Estimated) {
            return {quantity, "Wayland", Verdict::Caution,
                    "The compositor says when each frame showed and passes input times on; it "
                    "draws every frame itself."};
        }
        return {quantity, "Wayland", Verdict::Poor,
                "The compositor gave no report of when a frame showed: onsets are taken after "
                "the repaint. Log in to an X11 session."};
    case DisplayServerKind::Other:
        break;
    }
    return {quantity, "other", Verdict::Caution,
            "No display server this program can ask for frame or input times."};
}

// Extends the value step by step (name, clock, kind of timing, way to the screen) and returns as
// soon as the state of the reports settles the verdict, so a line shows only the details that
// apply.
ReportLine WaylandCompositorLine(const TimingMeasurements& m, const TimingFacts& facts) {
    const ReportQuantity quantity = ReportQuantity::WaylandCompositor;
    const bool xwayland = facts.Server == DisplayServerKind::XWayland;
    if (!m.Compositor) {
        return NotMeasured(quantity, xwayland
                                         ? "The compositor behind XWayland could not be reached."
                                         : "The compositor could not be asked.");
    }
    const WaylandCompositorFacts& c = *m.Compositor;
    std::string value = c.Name.empty() ? "name unknown" : c.Name;
    // Handled ahead of the switch because without reports there is no presentation clock to name
    // in the value.
    if (facts.Reports == CompositorReports::NotOffered) {
        return {quantity, value + ", no presentation reports", Verdict::Poor,
                xwayland ? "The compositor never says when a frame showed: XWayland's frame times "
                           "are its own estimates."
                         : "The compositor never says when a frame showed: the disc's onset is "
                           "read after its repaint, as without frame reports."};
    }
    // If the compositor gave no clock, the value names clock id 0.
    value += ", presentation clock " + PresentationClockName(c.PresentationClock.value_or(0));
    switch (facts.Reports) {
    case CompositorReports::UnusableClock:
        return {quantity, value, Verdict::Poor,
                "Its reports are on a clock that jumps when set: onsets fall back to the "
                "repaint."};
    case CompositorReports::NotAskedFromHere:
        return {quantity, value, Verdict::NotMeasured,
                "Its reports could not be asked for from here (could not measure)."};
    case CompositorReports::Silent:
        return {quantity, value + ", no frame reported", Verdict::Poor,
                "The compositor offers reports but answered none: onsets fall back to the "
                "repaint."};
    // These go on to the judgement of the stamps. NotOffered has already returned above, and
    // Unknown is treated like Estimated, since only DisplayTimed counts as hardware-timed.
    case CompositorReports::Unknown:
    case CompositorReports::NotOffered:
    case CompositorReports::Estimated:
    case CompositorReports::DisplayTimed:
        break;
    }
    const bool displayTimed = facts.Reports == CompositorReports::DisplayTimed;
    value += std::string(displayTimed ? ", hardware-timed" : ", not hardware-timed") +
             (facts.ShownAsDrawn ? ", zero-copy" : ", composited");
    // The source of the stamps outranks the way to the screen: a zero-copy frame with estimated
    // stamps is still Poor.
    if (!displayTimed) {
        return {quantity, value, Verdict::Poor,
                "The stamps are the compositor's own estimate, not the display's: onsets are "
                "known no better than its timer."};
    }
    if (!facts.ShownAsDrawn) {
        return {quantity, value, Verdict::Caution,
                "The display timed each frame, but the compositor copied the window into its "
                "own picture first."};
    }
    return {quantity, value, Verdict::Good,
            "The display timed each frame, and the window's picture went to it as drawn."};
}

ReportLine XServerLine(const TimingMeasurements& m, const TimingFacts& facts) {
    const ReportQuantity quantity = ReportQuantity::XServer;
    if (!m.XServer) {
        return NotMeasured(quantity, "No X server to ask.");
    }
    // The checks run from XWayland over a virtual server to a missing driver, and the first that
    // holds names the server; Good needs all three to be false.
    if (facts.XWaylandServer) {
        return {quantity, "XWayland (" + m.XServer->Vendor + ")", Verdict::Caution,
                "An X server inside a Wayland compositor, which draws the screen."};
    }
    if (facts.VirtualXServer) {
        return {quantity, "Xvfb or another virtual X server (" + m.XServer->Vendor + ")",
                Verdict::Poor,
                "The screen is simulated: its frames and inputs are not those of a real display. "
                "Use it for tests only."};
    }
    if (facts.NoGraphicsDriver) {
        return {quantity, m.XServer->Vendor + ", no graphics driver", Verdict::Poor,
                "A real X server, but no graphics driver shows its screen (a dummy or frame "
                "buffer driver): input event times are the server's own, frame times are not a "
                "display's. Use it for tests only."};
    }
    return {quantity, m.XServer->Vendor, Verdict::Good, "A real X server drives the screen."};
}

ReportLine RendererLine(const TimingMeasurements& m, const TimingFacts& facts) {
    const ReportQuantity quantity = ReportQuantity::Renderer;
    if (!m.XServer) {
        return NotMeasured(quantity, "No X server to ask about direct rendering.");
    }
    // The extensions load with the server, whether or not a driver stands behind them.
    const bool dri3 = HasExtension(*m.XServer, "DRI3");
    // A missing driver overrules both extensions. When the server lists DRI2 and DRI3, the value
    // names DRI3.
    if (!facts.NoGraphicsDriver && (dri3 || HasExtension(*m.XServer, "DRI2"))) {
        return {quantity, dri3 ? "direct (DRI3)" : "direct (DRI2)", Verdict::Good,
                "A graphics driver draws and shows the frames."};
    }
    return {quantity, "software or none (no direct rendering)", Verdict::Caution,
            "The CPU draws every frame: drawing is slower and less regular than with a graphics "
            "driver."};
}

} // namespace kelvora
