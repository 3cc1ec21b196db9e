#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <vector>

namespace kelvora {

// The moments the pointer's motion reports came, kept only while the timing check asks, so that
// a run pays nothing for them.
class MotionArrivalLog {
public:
    // Twenty seconds of a mouse reporting at 1000 Hz, more than the check asks for.
    static constexpr std::size_t Capacity = 20000;

    // Forgets what an earlier recording kept and keeps what comes from now on.
    void Start();
    // Kept only while recording and until the log is full.
    void Add(std::chrono::nanoseconds arrival);
    // What was kept since the start, oldest first; nothing is kept after.
    std::vector<std::chrono::nanoseconds> Stop();
    // Lets the reading thread skip a report nobody asked for without taking the lock.
    bool Recording() const { return recording_.load(std::memory_order_relaxed); }

private:
    std::mutex mutex_;
    std::vector<std::chrono::nanoseconds> arrivals_;
    std::atomic<bool> recording_{false};
};

} // namespace kelvora
