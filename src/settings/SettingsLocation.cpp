/*
 * Works out where the settings file and the run data belong for the current user. LocateSettings
 * passes the base folder through SettingsDirectoryFrom and then IniFilePathIn, which creates the
 * folders. The default data folders come from DataFolderFrom, which only composes a path and
 * creates nothing.
 */
#include "settings/SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "settings/UserFolders.h"

namespace kelvora {

// Without a configuration folder, a program in /opt/app/bin gets /opt/app/Orvantis/Kelvora/. The
// last separator is added after cleanPath, which would remove it.
QString SettingsDirectoryFrom(const QString& configLocation, const QString& applicationDirPath) {
    const QString base =
        configLocation.isEmpty() ? QFileInfo(applicationDirPath).absolutePath() : configLocation;
    return QDir::toNativeSeparators(QDir::cleanPath(base + QStringLiteral("/Orvantis/Kelvora")) +
                                    QLatin1Char('/'));
}

QString IniFilePathIn(const QString& settingsDirectory) {
    // mkpath also succeeds when the folders already exist. The file name is appended without a
    // separator, so the directory must end with one.
    if (!QDir().mkpath(settingsDirectory) || !QFileInfo(settingsDirectory).isDir()) {
        return {};
    }
    return settingsDirectory + QStringLiteral("Kelvora.ini");
}

SettingsLocation LocateSettings() {
    const QString configLocation = UserSettingsBase();
    // The program's own folder is only asked for when it is needed.
    const QString directory = SettingsDirectoryFrom(
        configLocation,
        configLocation.isEmpty() ? QCoreApplication::applicationDirPath() : QString());
    return {directory, IniFilePathIn(directory)};
}

QString DataFolderFrom(const QString& dataLocation, const QString& name) {
    if (dataLocation.isEmpty()) {
        return {};
    }
    return QDir::toNativeSeparators(
        QDir::cleanPath(dataLocation + QStringLiteral("/Orvantis/Kelvora/") + name));
}

QString DefaultRunsFolder() {
    return DataFolderFrom(UserDataBase(), QStringLiteral("runs"));
}

QString DefaultBidsFolder() {
    return DataFolderFrom(UserDataBase(), QStringLiteral("bids"));
}

// Going through UTF-16 keeps names from depending on a narrow code page.
std::filesystem::path ToFilesystemPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

} // namespace kelvora
