#pragma once

#include <filesystem>

#include "BenchOptions.h"
#include "KelvoraApp.h"
#include "ModeResults.h"
#include "TemporaryFolder.h"
#include "WaylandKelvoraApp.h"

namespace kelvora::bench {

// Launches alternate between the modes every so many trials, so that a change in the machine's
// load falls on both.
constexpr int TrialsPerLaunch = 50;

// A settings folder for one launch in one mode.
class LaunchSettings {
public:
    LaunchSettings(const BenchOptions& options, Mode mode, int measurements);

    e2e::KelvoraApp::Launch For(const BenchOptions& options,
                                const std::filesystem::path& logs) const;
    e2e::WaylandKelvoraApp::Launch ForNested(const BenchOptions& options,
                                             const std::filesystem::path& logs) const;

    // Where the program saves its runs.
    std::filesystem::path DataHome() const { return configHome_.Path() / "share"; }

private:
    e2e::TemporaryFolder configHome_;
};

} // namespace kelvora::bench
