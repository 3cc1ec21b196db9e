#pragma once

#include <filesystem>

#include <QString>

namespace kelvora {

struct SettingsLocation {
    QString SettingsDirectory; // native separators, ending with one
    QString IniFilePath;       // empty when the folder chain could not be made
};

// The per-user configuration folder followed by Orvantis/Kelvora/; without such a folder, the
// folder that contains the program's own folder takes its place.
QString SettingsDirectoryFrom(const QString& configLocation, const QString& applicationDirPath);

// Creates the folder chain and names the settings file in it, or gives an empty path.
QString IniFilePathIn(const QString& settingsDirectory);

// Both for this user and this program; creates the folder chain.
SettingsLocation LocateSettings();

// Orvantis/Kelvora/<name> under the per-user data folder (~/.local/share or $XDG_DATA_HOME on
// Linux, the local application-data folder on Windows), with native separators; empty without
// such a folder.
QString DataFolderFrom(const QString& dataLocation, const QString& name);
// Orvantis/Kelvora/runs, for the run files.
QString DefaultRunsFolder();
// Orvantis/Kelvora/bids, for the BIDS dataset.
QString DefaultBidsFolder();

std::filesystem::path ToFilesystemPath(const QString& path);

} // namespace kelvora
