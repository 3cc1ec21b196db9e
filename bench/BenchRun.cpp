/*
 * Builds the condition the options ask for, from the outside in: accessibility bus, environment, X
 * server and, if nested, a compositor within it. Then it runs the trials in launches that
 * alternate between the modes, collecting into one ModeResults per mode. The first failed batch
 * ends the run with false.
 */
#include "BenchRun.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AccessibilityBus.h"
#include "LaunchSettings.h"
#include "NestedTrialMeasurement.h"
#include "StartUpMeasurement.h"
#include "TrialMeasurement.h"
#include "WaylandSession.h"
#include "XServerSession.h"

namespace kelvora::bench {
namespace {

// The program finds the AT-SPI bus through the session bus only when asked to; without the
// condition it gets neither.
void SetProgramEnvironment(const AccessibilityBus* bus) {
    // This changes the benchmark's own environment, which child processes inherit by default. The
    // else branch matters on a desktop, where both variables may already be set.
    if (bus != nullptr) {
        setenv("DBUS_SESSION_BUS_ADDRESS", bus->SessionAddress().c_str(), 1);
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    }
}

} // namespace

bool Measure(const BenchOptions& options, const std::filesystem::path& logs, Results& results) {
    // Declared ahead of the server session so that the bus is destroyed after it.
    std::unique_ptr<AccessibilityBus> bus;
    if (options.accessibility) {
        bus = std::make_unique<AccessibilityBus>(logs);
    }
    SetProgramEnvironment(bus.get());
    std::vector<std::string> serverOptions;
    // Only Xvfb gets this option: the parser refuses --fps together with --xorg.
    if (options.framesPerSecond > 0) {
        serverOptions = {"-fakescreenfps", std::to_string(options.framesPerSecond)};
    }
    const bool nested = options.nested != BenchOptions::Nested::None;
    if (nested && !options.xorg) {
        const auto hostOptions = e2e::WaylandSession::XvfbHostOptions();
        serverOptions.insert(serverOptions.end(), hostOptions.begin(), hostOptions.end());
    }
    // Nested, the compositor's window takes the screen's top left corner, no window manager's.
    e2e::XServerSession session(options.xorg ? e2e::DisplayServer::Xorg : e2e::DisplayServer::Xvfb,
                                logs, serverOptions,
                                nested ? e2e::WindowManager::None : e2e::WindowManager::Openbox);
    // Both modes see the same reaction times and pauses.
    std::array<std::mt19937, 2> random{std::mt19937(options.seed), std::mt19937(options.seed)};
    if (nested) {
        e2e::WaylandSession compositor(options.nested == BenchOptions::Nested::Sway
                                           ? e2e::Compositor::Sway
                                           : e2e::Compositor::Weston,
                                       logs, &session);
        // 120 trials make launches of 50, 50 and 20 in each mode; 0 trials skip the loop.
        for (int done = 0; done < options.trials; done += TrialsPerLaunch) {
            const int count = std::min(TrialsPerLaunch, options.trials - done);
            for (const Mode mode : Modes) {
                // The generator goes in by reference and carries on from launch to launch. The two
                // modes stay in step only while both draw the same number of values in the same
                // order.
                if (!MeasureNestedTrials(options, mode, count, session, compositor, logs,
                                         random[Index(mode)], results[Index(mode)])) {
                    return false;
                }
            }
            std::cerr << done + count << " trials per mode\n";
        }
        // A nested run ends here, without the fresh start-ups, so the number of launches has no
        // effect on it.
        return true;
    }
    for (int done = 0; done < options.trials; done += TrialsPerLaunch) {
        const int count = std::min(TrialsPerLaunch, options.trials - done);
        for (const Mode mode : Modes) {
            if (!MeasureTrials(options, mode, count, session, logs, random[Index(mode)],
                               results[Index(mode)])) {
                return false;
            }
        }
        // Asked once, after the first launch in each mode, when the program has had its chance to
        // connect. A missing bridge thus ends the run early instead of after all the trials.
        if (bus && done == 0 && !bus->BridgeConnected()) {
            std::cerr << "no accessibility bridge reached the AT-SPI bus\n";
            return false;
        }
        std::cerr << done + count << " trials per mode\n";
    }
    // The modes alternate here as well, one start-up each per round; the flag marks each mode's
    // first.
    for (int launch = 0; launch < options.launches; ++launch) {
        for (const Mode mode : Modes) {
            MeasureStartUp(options, mode, launch == 0, session, logs, results[Index(mode)]);
        }
    }
    return true;
}

} // namespace kelvora::bench
