#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "XDriver.h"

namespace kelvora::e2e {

// Moves the pointer in a small circle through XTest, one motion every interval, as a mouse that
// reports at that rate would, from a thread and a connection of its own until destroyed.
class SteadyPointerMotion {
public:
    SteadyPointerMotion(const std::string& displayName, std::chrono::microseconds interval);
    ~SteadyPointerMotion();
    SteadyPointerMotion(const SteadyPointerMotion&) = delete;
    SteadyPointerMotion& operator=(const SteadyPointerMotion&) = delete;

private:
    void Run(std::chrono::microseconds interval);

    XDriver driver_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace kelvora::e2e
