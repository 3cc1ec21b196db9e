#pragma once

#include <chrono>

#include "clock/Clock.h"

namespace kelvora {

// Runs accumulate across Stop and Start until the next Clear.
class Stopwatch {
public:
    explicit Stopwatch(const Clock& clock);

    // Total 0, stopped; a current run is discarded.
    void Clear();
    // Begins a run when stopped; does nothing while running.
    void Start();
    // The same, with the run beginning at a moment of the clock taken elsewhere.
    void Start(std::chrono::nanoseconds at);
    // Adds the current run to the total when running; does nothing while stopped.
    void Stop();
    // The same, with the run ending at a moment of the clock taken elsewhere.
    void Stop(std::chrono::nanoseconds at);
    // Total plus the current run so far, in seconds.
    double Elapsed() const;
    bool Running() const;

private:
    const Clock& clock_;
    std::chrono::nanoseconds total_{};
    std::chrono::nanoseconds runStart_{};
    bool running_ = false;
};

} // namespace kelvora
