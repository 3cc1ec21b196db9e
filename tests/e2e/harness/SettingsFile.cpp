/*
 * Writes and reads the program's ini file below a given configuration folder, both through
 * SettingsFilePath so that they agree on the place. Writing replaces the whole file, and reading
 * returns the first line that matches the key, whatever section it is in.
 */
#include "SettingsFile.h"

#include <fstream>
#include <stdexcept>

namespace kelvora::e2e {

std::filesystem::path SettingsFilePath(const std::filesystem::path& configHome) {
    return configHome / "Orvantis" / "Kelvora" / "Kelvora.ini";
}

void WriteSettingsFile(const std::filesystem::path& configHome, const SettingsEntries& entries) {
    const auto path = SettingsFilePath(configHome);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << "[Kelvora]\r\n";
    for (const auto& [key, value] : entries) {
        file << key << '=' << value << "\r\n";
    }
    // A failed open or insertion leaves the stream failed, so one check after the loop covers
    // them.
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::optional<std::string> ReadSettingsValue(const std::filesystem::path& configHome,
                                             const std::string& key) {
    std::ifstream file(SettingsFilePath(configHome), std::ios::binary);
    // With the '=' included, the key "Rate" does not match a line "RateLimit=5".
    const std::string prefix = key + '=';
    for (std::string line; std::getline(file, line);) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        if (line.starts_with(prefix)) {
            return line.substr(prefix.size());
        }
    }
    return std::nullopt;
}

} // namespace kelvora::e2e
