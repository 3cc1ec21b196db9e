#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvora::e2e {

using SettingsEntries = std::vector<std::pair<std::string, std::string>>;

// Where the program keeps its settings below a given XDG_CONFIG_HOME.
std::filesystem::path SettingsFilePath(const std::filesystem::path& configHome);

// Writes a settings file with the one section the program reads.
void WriteSettingsFile(const std::filesystem::path& configHome, const SettingsEntries& entries);

// The value of a key as the settings file holds it, none when the file or the key is missing.
std::optional<std::string> ReadSettingsValue(const std::filesystem::path& configHome,
                                             const std::string& key);

} // namespace kelvora::e2e
