#include "timing/MotionArrivalLog.h"

#include <utility>

namespace kelvora {

void MotionArrivalLog::Start() {
    const std::lock_guard lock(mutex_);
    arrivals_.clear();
    // Allocated here, so that the reading thread never allocates while it records.
    arrivals_.reserve(Capacity);
    recording_ = true;
}

void MotionArrivalLog::Add(std::chrono::nanoseconds arrival) {
    if (!Recording()) {
        return;
    }
    const std::lock_guard lock(mutex_);
    if (recording_ && arrivals_.size() < Capacity) {
        arrivals_.push_back(arrival);
    }
}

std::vector<std::chrono::nanoseconds> MotionArrivalLog::Stop() {
    const std::lock_guard lock(mutex_);
    recording_ = false;
    return std::exchange(arrivals_, {});
}

} // namespace kelvora
