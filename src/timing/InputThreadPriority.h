#pragma once

#include <string>

namespace kelvora {

enum class ThreadScheduling { Normal, Raised, Realtime };

// What the system granted the thread that stamps input events.
struct InputThreadPriority {
    ThreadScheduling Scheduling = ThreadScheduling::Normal;
    // The realtime priority, or the nice value of a raised thread.
    int Level = 0;
    // A realtime priority granted by RealtimeKit, as a desktop user gets it, rather than by the
    // user's own limits.
    bool ThroughRealtimeKit = false;

    bool operator==(const InputThreadPriority&) const = default;
};

std::string InputThreadPriorityText(const InputThreadPriority& priority);

} // namespace kelvora
