#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "XDriver.h"

namespace kelvora::e2e {

// Moves the pointer in a small circle through XTest, one motion every interval, as a mouse that
// reports at that rate would, from a thread and a connection of its own until destroyed. The
// circle is round the centre, or round the screen's where none is given.
class SteadyPointerMotion {
public:
    SteadyPointerMotion(const std::string& displayName, std::chrono::microseconds interval,
                        std::optional<Point> centre = {});
    ~SteadyPointerMotion();
    SteadyPointerMotion(const SteadyPointerMotion&) = delete;
    SteadyPointerMotion& operator=(const SteadyPointerMotion&) = delete;

private:
    void Run(std::chrono::microseconds interval, Point centre);

    XDriver driver_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace kelvora::e2e
