/*
 * Sums the lengths of separate runs on a shared clock, with one flag telling whether a run is open
 * and its start time counts.
 */
#include "clock/Stopwatch.h"

namespace kelvora {

Stopwatch::Stopwatch(const Clock& clock) : clock_(clock) {}

void Stopwatch::Clear() {
    total_ = {};
    running_ = false;
}

void Stopwatch::Start() {
    if (!running_) {
        Start(clock_.Now());
    }
}

void Stopwatch::Start(std::chrono::nanoseconds at) {
    if (!running_) {
        runStart_ = at;
        running_ = true;
    }
}

void Stopwatch::Stop() {
    if (running_) {
        Stop(clock_.Now());
    }
}

void Stopwatch::Stop(std::chrono::nanoseconds at) {
    if (running_) {
        // Nothing clamps the difference, so an end stamped before the run's start lowers the
        // total.
        total_ += at - runStart_;
        running_ = false;
    }
}

double Stopwatch::Elapsed() const {
    const auto total = running_ ? total_ + (clock_.Now() - runStart_) : total_;
    return std::chrono::duration<double>(total).count();
}

bool Stopwatch::Running() const {
    return running_;
}

} // namespace kelvora
