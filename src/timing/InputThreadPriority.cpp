/*
 * Turns the scheduling granted to the input thread into a lower-case phrase without a full stop,
 * which callers set inside their own sentences.
 */
#include "timing/InputThreadPriority.h"

namespace kelvora {

std::string InputThreadPriorityText(const InputThreadPriority& priority) {
    switch (priority.Scheduling) {
    case ThreadScheduling::Realtime:
        return "realtime priority " + std::to_string(priority.Level) +
               (priority.ThroughRealtimeKit ? " through RealtimeKit" : "");
    case ThreadScheduling::Raised:
        return "raised priority (nice " + std::to_string(priority.Level) + ")";
    case ThreadScheduling::Normal:
        break;
    }
    return "normal priority";
}

} // namespace kelvora
