/*
 * Puts the scheduling granted to the input thread into words: a helper phrases the class with its
 * level, and the public function appends a caveat when Wine reported a raised one.
 */
#include "timing/InputThreadPriority.h"

namespace kelvora {

namespace {

std::string SchedulingText(const InputThreadPriority& priority) {
    switch (priority.Scheduling) {
    case ThreadScheduling::Realtime:
        return "realtime priority " + std::to_string(priority.Level) +
               (priority.ThroughRealtimeKit ? " through RealtimeKit" : "");
    case ThreadScheduling::Raised:
        return "raised priority (nice " + std::to_string(priority.Level) + ")";
    case ThreadScheduling::MultimediaTask:
        return "the multimedia scheduler's \"" + std::string(MultimediaTaskName) + "\" task";
    case ThreadScheduling::TimeCritical:
        return "time-critical priority";
    // Leaves the switch for the final return, which also catches a value outside the enumeration.
    case ThreadScheduling::Normal:
        break;
    }
    return "normal priority";
}

} // namespace

std::string InputThreadPriorityText(const InputThreadPriority& priority) {
    // Normal priority claims nothing, so it gets no caveat even under Wine.
    const bool claimed = priority.UnderWine && priority.Scheduling != ThreadScheduling::Normal;
    return SchedulingText(priority) + (claimed ? ", which Wine only pretends to grant" : "");
}

} // namespace kelvora
