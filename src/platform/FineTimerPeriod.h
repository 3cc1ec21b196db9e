#pragma once

namespace kelvora {

// Holds the system timer at a millisecond while it lives. Windows wakes sleeping threads and
// fires its message timers on a 15.6 ms beat unless a program asks for a finer one, and every
// wait of the program would follow that beat; Qt's precise timers ask only while they run.
// Elsewhere timers resolve finer already, and nothing is asked.
class FineTimerPeriod {
public:
    FineTimerPeriod();
    // NOLINTNEXTLINE(performance-trivially-destructible): Windows gives the request back here.
    ~FineTimerPeriod();
    FineTimerPeriod(const FineTimerPeriod&) = delete;
    FineTimerPeriod& operator=(const FineTimerPeriod&) = delete;

    // Whether the request was granted, and so must be given back.
    bool InForce() const { return inForce_; }

private:
    bool inForce_ = false;
};

} // namespace kelvora
