/*
 * Composes the status sentence from two independent choices: how the onset is found, then the
 * first source of event stamps that applies.
 */
#include "timing/PreciseTimingStatus.h"

namespace kelvora {

std::string PreciseTimingStatusText(bool enabled, const PreciseTimingParts& parts) {
    if (!enabled) {
        return "Off: the disc shows on the 20 ms tick, times are taken in the handlers.";
    }
    std::string text = "In force: ";
    // A reported frame onset wins even when FrameTimesMadeUp is set too.
    text += parts.FrameOnset         ? "frame onset"
            : parts.FrameTimesMadeUp ? "fallback onset (timer and repaint; the compositor's frame "
                                       "times are made up)"
                                     : "fallback onset (timer and repaint; no frame reports)";
    // Tested before EventStamps because the thread can run without them; the other order would
    // then report handler stamps while the thread is stamping.
    if (parts.InputThread) {
        return text + ", event stamps on arrival (" + InputThreadPriorityText(*parts.InputThread) +
               ").";
    }
    if (!parts.EventStamps) {
        return text + ", handler stamps (no server clock that agrees).";
    }
    if (parts.CompositorNanoseconds) {
        return text + ", event stamps in the compositor's nanoseconds.";
    }
    return text + ", event stamps.";
}

} // namespace kelvora
