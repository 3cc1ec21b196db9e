#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "clock/Clock.h"
#include "platform/InputThread.h"
#include "platform/ThreadPriority.h"
#include "platform/x11/XcbConnection.h"
#include "timing/MotionArrivalLog.h"
#include "timing/RawButtonLog.h"

namespace kelvora {

// Reads the raw button events of every pointer on a connection of its own and logs each with
// the moment it came off the connection, before any other work of the program can hold it up.
// The raw motion events are asked of the server only while the timing check records them.
class RawButtonThread final : public InputThread {
public:
    using RaisePriority = std::function<InputThreadPriority(pthread_t thread, pid_t threadId)>;

    // Started at the priority that raise gets for it; none where the server lacks XInput 2.1
    // (raw events for every client, grabs or not) or cannot be reached.
    static std::unique_ptr<RawButtonThread> Start(const Clock& clock,
                                                  const RaisePriority& raise = RaiseThreadPriority);
    ~RawButtonThread() override;

    RawButtonThread(const RawButtonThread&) = delete;
    RawButtonThread& operator=(const RawButtonThread&) = delete;

    std::optional<std::chrono::nanoseconds> TakeArrival(const ButtonEventKey& key) override {
        return log_.Take(key);
    }
    InputThreadPriority Priority() const override { return priority_; }

    bool ReadsMotion() const override { return true; }
    void StartMotionArrivals() override;
    std::vector<std::chrono::nanoseconds> StopMotionArrivals() override;

private:
    RawButtonThread(XcbConnection connection, std::uint8_t inputOpcode, int wakeFd,
                    const Clock& clock, const RaisePriority& raise);

    void Run();
    // Tells the thread to look at what is asked of it.
    void Wake();
    // Selects the raw events asked for now, from the thread itself: another thread waiting on
    // this connection could take the events the thread polls for, or lose its reply to it.
    void SelectAsked();
    // Until the server has the selection asked for.
    void WaitForMotionSelected(bool selected);
    void ReadPointerMapping();
    void LogRawEvent(const xcb_generic_event_t& event, std::chrono::nanoseconds arrival);

    XcbConnection connection_;
    std::uint8_t inputOpcode_;
    const Clock& clock_;
    RawButtonLog log_;
    MotionArrivalLog motion_;
    std::vector<std::uint8_t> pointerMapping_;
    // Written to wake the thread when it is asked to stop or to read motion, or no longer to.
    int wakeFd_;
    std::atomic<bool> stopAsked_{false};
    std::atomic<bool> motionAsked_{false};
    std::mutex selectionMutex_;
    std::condition_variable selectionMade_;
    bool motionSelected_ = false;
    InputThreadPriority priority_;
    std::thread thread_;
};

} // namespace kelvora
