#pragma once

#include <windows.h>

#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "clock/Clock.h"
#include "platform/InputThread.h"
#include "platform/windows/MouseMessageTimes.h"
#include "timing/RawButtonLog.h"

namespace kelvora {

// Reads the mouse's raw input (WM_INPUT) on a thread of its own, through a message-only window
// that receives it whichever window has the focus, and logs each button event with the moment
// its message came off the thread's queue, before the window's own messages are even looked at.
class RawInputThread final : public InputThread {
public:
    // Started at the priority Windows grants it; none where the window or the registration for
    // the mouse's raw input fails.
    static std::unique_ptr<RawInputThread> Start(const Clock& clock, bool underWine);
    ~RawInputThread() override;

    RawInputThread(const RawInputThread&) = delete;
    RawInputThread& operator=(const RawInputThread&) = delete;

    void AttachWindow(QWindow* window) override { messageTimes_.AttachWindow(window); }
    // The key's time is Qt's own: the message's time is looked up by button and transition.
    std::optional<std::chrono::nanoseconds> TakeArrival(const ButtonEventKey& key) override;
    InputThreadPriority Priority() const override { return priority_; }

private:
    explicit RawInputThread(const Clock& clock) : clock_(clock) {}

    // Says once through started whether the thread reads, and at what priority.
    void Run(bool underWine, std::promise<std::optional<InputThreadPriority>>& started);
    void LogRawInput(const MSG& message, std::chrono::nanoseconds arrival, DWORD tickAtArrival);

    const Clock& clock_;
    RawButtonLog log_;
    MouseMessageTimes messageTimes_;
    InputThreadPriority priority_;
    DWORD threadId_ = 0;
    std::thread thread_;
};

} // namespace kelvora
