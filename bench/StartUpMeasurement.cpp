/*
 * Launches the program once and appends its start-up figures to the mode's results. The order
 * matters: faults are counted right after start-up, memory after a pause, and idle CPU last,
 * before the program is closed. A figure that could not be read is left out, so the vectors may
 * differ in length.
 */
#include "StartUpMeasurement.h"

#include <chrono>
#include <thread>

#include "KelvoraApp.h"
#include "LaunchSettings.h"
#include "MonotonicClock.h"
#include "PageFaultCost.h"
#include "ProcessStatistics.h"

namespace kelvora::bench {

using namespace std::chrono_literals;

void MeasureStartUp(const BenchOptions& options, Mode mode, bool measureIdle,
                    e2e::XServerSession& session, const std::filesystem::path& logs,
                    ModeResults& results) {
    const LaunchSettings settings(options, mode, TrialsPerLaunch);
    e2e::KelvoraApp app(session, settings.For(options, logs));
    results.startUps.push_back(e2e::ToMilliseconds(app.StartUpTime()));
    // Where a page fault costs tens of microseconds, as in some virtual machines, they are most of
    // the start-up: their count says how much.
    if (const auto faults = e2e::MinorFaults(app.Pid())) {
        // Taken before the pause below, so faults that happen while the program settles are not
        // counted.
        results.startUpFaults.push_back(static_cast<double>(*faults));
    }
    if (const auto cost = PageFaultMicroseconds()) {
        results.faultMicroseconds.push_back(*cost);
    }
    std::this_thread::sleep_for(1s);
    if (const auto kilobytes = e2e::ResidentKilobytes(app.Pid())) {
        results.residentMb.push_back(static_cast<double>(*kilobytes) / 1024.0);
    }
    if (measureIdle && options.idleSeconds > 0) {
        const auto before = e2e::CpuSeconds(app.Pid());
        const auto start = e2e::MonotonicNow();
        std::this_thread::sleep_for(std::chrono::seconds(options.idleSeconds));
        const auto after = e2e::CpuSeconds(app.Pid());
        // The sleep may last longer than asked, so the share is taken over the time that really
        // passed.
        const double wall = e2e::ToMilliseconds(e2e::MonotonicNow() - start) / 1000.0;
        if (before && after) {
            // For example, 0.05 s of CPU time over 10 s of wall time gives 0.5 %. Several busy
            // threads can take it above 100.
            results.idleCpu.push_back(100.0 * (*after - *before) / wall);
        }
    }
    app.Close(10s);
}

} // namespace kelvora::bench
