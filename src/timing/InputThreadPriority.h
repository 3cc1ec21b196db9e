#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// The multimedia task the input thread joins: its category is the highest, above "Games", for a
// thread that sleeps between reports.
inline constexpr std::string_view MultimediaTaskName = "Pro Audio";

enum class ThreadScheduling {
    Normal,
    Raised,
    Realtime,
    // Windows: a task of the Multimedia Class Scheduler Service (MMCSS), which runs the thread in
    // the realtime range of priorities while it keeps within the service's share of the CPU.
    MultimediaTask,
    // Windows: the highest priority of the program's own priority class.
    TimeCritical,
};

// What the system granted the thread that stamps input events.
struct InputThreadPriority {
    ThreadScheduling Scheduling = ThreadScheduling::Normal;
    // The realtime priority, or the nice value of a raised thread; none on Windows.
    int Level = 0;
    // A realtime priority granted by RealtimeKit, as a desktop user gets it, rather than by the
    // user's own limits.
    bool ThroughRealtimeKit = false;
    // Granted by Wine, which answers for Windows's scheduler without raising anything: its
    // multimedia tasks are a stand-in, and a thread priority says nothing of the Linux thread.
    bool UnderWine = false;

    bool operator==(const InputThreadPriority&) const = default;
};

std::string InputThreadPriorityText(const InputThreadPriority& priority);

} // namespace kelvora
