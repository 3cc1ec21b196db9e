#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "KelvoraApp.h"
#include "XServerSession.h"

namespace kelvora::e2e {

struct TimingCheckRun {
    // The report as its Copy button puts it on the clipboard; none when no report came.
    std::optional<std::string> report;
    // From the key that starts the check to its report's window, or to the timeout.
    std::chrono::milliseconds took{};
};

// Runs the timing check from the About page and copies its report.
TimingCheckRun RunTimingCheck(KelvoraApp& app, XServerSession& session,
                              std::chrono::milliseconds timeout);
// The same with the About page already open, for a test that moves the pointer meanwhile.
TimingCheckRun RunTimingCheckOnAboutPage(XServerSession& session,
                                         std::chrono::milliseconds timeout);

// The report's line of a quantity; empty when it has none.
std::string LineOf(const std::string& report, const std::string& quantity);

} // namespace kelvora::e2e
