/*
 * Writes the settings of one launch into a folder of its own and describes that launch to the
 * application drivers. The constructor writes the file, so the settings are in place before For or
 * ForNested hands out the folder. Both return paths into that folder: keep the object for as long
 * as the program runs.
 */
#include "LaunchSettings.h"

#include <map>
#include <string>
#include <utility>

#include "SettingsFile.h"

namespace kelvora::bench {

LaunchSettings::LaunchSettings(const BenchOptions& options, Mode mode, int measurements) {
    const std::string delay = std::to_string(options.delayMs);
    e2e::SettingsEntries entries{{"number_of_measurements", std::to_string(measurements)},
                                 {"delay_for_stimulus_showup_start", delay},
                                 {"delay_for_stimulus_showup_end", delay},
                                 {"precise_timing", mode == Mode::Precise ? "1" : "0"},
                                 {"save_runs", options.saveRuns ? "1" : "0"}};
    // Written only when hiding; otherwise the program's own defaults show both.
    if (options.hidden) {
        entries.emplace_back("show_instructions", "0");
        entries.emplace_back("show_fixation_point", "0");
    }
    e2e::WriteSettingsFile(configHome_.Path(), entries);
}

e2e::KelvoraApp::Launch LaunchSettings::For(const BenchOptions& options,
                                            const std::filesystem::path& logs) const {
    std::map<std::string, std::string> environment;
    // Each condition is a variable that is either 1 or absent, never 0.
    if (options.withoutPresent) {
        environment.emplace("KELVORA_TEST_HIDE_PRESENT", "1");
    }
    if (options.withoutInputThread) {
        environment.emplace("KELVORA_TEST_HIDE_INPUT_THREAD", "1");
    }
    return {options.program, configHome_.Path(), logs / "kelvora.log", {}, std::move(environment)};
}

// Takes no environment, as the parser refuses the two hiding options in a nested run.
e2e::WaylandKelvoraApp::Launch LaunchSettings::ForNested(const BenchOptions& options,
                                                         const std::filesystem::path& logs) const {
    return {options.program,
            options.xwayland ? e2e::WaylandClient::XWayland : e2e::WaylandClient::Native,
            configHome_.Path(), logs / "kelvora.log"};
}

} // namespace kelvora::bench
