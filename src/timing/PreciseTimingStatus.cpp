#include "timing/PreciseTimingStatus.h"

namespace kelvora {

std::string PreciseTimingStatusText(bool enabled, const PreciseTimingParts& parts) {
    if (!enabled) {
        return "Off: the disc shows on the 20 ms tick, times are taken in the handlers.";
    }
    std::string text = "In force: ";
    text +=
        parts.FrameOnset ? "frame onset" : "fallback onset (timer and repaint; no frame reports)";
    text +=
        parts.EventStamps ? ", event stamps." : ", handler stamps (no server clock that agrees).";
    return text;
}

} // namespace kelvora
