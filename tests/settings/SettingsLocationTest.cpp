/*
 * Checks where the settings file and the run files are placed. The first tests give base folders
 * as plain strings to the functions that build the paths; later ones let the folders be made in a
 * temporary folder or have the location looked up through the environment. An empty QString means
 * that there is no such folder, both as input and as result. The platform sections change
 * XDG_CONFIG_HOME for the whole process, so they have to put it back.
 */
#include "settings/SettingsLocation.h"

#include <filesystem>

#include <QDir>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"
#include "settings/UserFolders.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

// Lets one expectation serve all platforms: on Windows the slashes become backslashes, elsewhere
// the text stays as it is.
QString Native(const char* path) {
    return QDir::toNativeSeparators(QString::fromUtf8(path));
}

// Goes through UTF-16, QString's own encoding, so that the path does not pass through the narrow
// code page on Windows.
QString QtPath(const fs::path& path) {
    return QString::fromStdU16String(path.u16string());
}

TEST(SettingsLocation, LiesInTheConfigurationFolder) {
    EXPECT_EQ(
        SettingsDirectoryFrom(QStringLiteral("/home/ann/.config"), QStringLiteral("/opt/k/bin")),
        Native("/home/ann/.config/Orvantis/Kelvora/"));
}

// With no configuration folder the last part of the program's folder is dropped:
// "/opt/kelvora/bin" gives a place below "/opt/kelvora".
TEST(SettingsLocation, FallsBackToTheFolderAboveTheProgramsFolder) {
#ifdef _WIN32
    EXPECT_EQ(SettingsDirectoryFrom(QString(), QStringLiteral("C:/Program Files/Kelvora/bin")),
              QStringLiteral("C:\\Program Files\\Kelvora\\Orvantis\\Kelvora\\"));
#else
    EXPECT_EQ(SettingsDirectoryFrom(QString(), QStringLiteral("/opt/kelvora/bin")),
              Native("/opt/kelvora/Orvantis/Kelvora/"));
#endif
}

TEST(SettingsLocation, RunsLieInTheDataFolder) {
    EXPECT_EQ(DataFolderFrom(QStringLiteral("/home/ann/.local/share"), QStringLiteral("runs")),
              Native("/home/ann/.local/share/Orvantis/Kelvora/runs"));
    // The base's trailing slash must not be doubled. Unlike the settings directory, the result
    // ends without a separator.
    EXPECT_EQ(DataFolderFrom(QStringLiteral("C:/Users/ann/AppData/Local/"), QStringLiteral("bids")),
              Native("C:/Users/ann/AppData/Local/Orvantis/Kelvora/bids"));
    // Without a data folder there is no default: never a folder at the root or beside the
    // program.
    EXPECT_EQ(DataFolderFrom(QString(), QStringLiteral("runs")), QString());
}

TEST(SettingsLocation, CreatesTheFolderChain) {
    const test::TemporaryFolder folder;
    const QString directory = SettingsDirectoryFrom(QtPath(folder.Path()), QString());

    const QString iniFilePath = IniFilePathIn(directory);

    EXPECT_EQ(ToFilesystemPath(iniFilePath),
              folder.Path() / "Orvantis" / "Kelvora" / "Kelvora.ini");
    EXPECT_TRUE(fs::is_directory(folder.Path() / "Orvantis" / "Kelvora"));
}

TEST(SettingsLocation, IsEmptyWhenTheChainCannotBeMade) {
    const test::TemporaryFolder folder;
    // A file takes the name of the first folder in the chain, so the folder cannot be created and
    // the path comes back empty.
    test::WriteBytes(folder.Path() / "Orvantis", "a file, not a folder");

    EXPECT_TRUE(IniFilePathIn(SettingsDirectoryFrom(QtPath(folder.Path()), QString())).isEmpty());
    EXPECT_TRUE(ToFilesystemPath(QString()).empty());
}

#ifdef Q_OS_LINUX
TEST(SettingsLocation, FollowsXdgConfigHome) {
    const test::TemporaryFolder folder;
    // The lambda limits the changed variable to the lookup, so its scope has ended before the
    // expectations run.
    const SettingsLocation location = [&folder] {
        const test::ScopedEnvironmentVariable configHome("XDG_CONFIG_HOME",
                                                         QFile::encodeName(QtPath(folder.Path())));
        return LocateSettings();
    }();

    EXPECT_EQ(location.SettingsDirectory, QtPath(folder.Path() / "Orvantis" / "Kelvora") + '/');
    EXPECT_EQ(location.IniFilePath, location.SettingsDirectory + "Kelvora.ini");
    EXPECT_TRUE(fs::is_directory(folder.Path() / "Orvantis" / "Kelvora"));
}
#endif

#ifdef _WIN32
// The tests' Wine prefix names the user's local application-data folder by XDG_CONFIG_HOME
// (scripts/windows/make-wine-prefix.sh); the shell makes the folder when it is missing.
TEST(SettingsLocation, LiesInTheShellsLocalApplicationDataFolder) {
    const test::TemporaryFolder folder;
    const fs::path localAppData = folder.Path() / "Local";
    // Filled inside the lambda, because this lookup too has to happen while the variable is
    // changed.
    QString runs;
    const SettingsLocation location = [&localAppData, &runs] {
        const test::ScopedEnvironmentVariable configHome(
            "XDG_CONFIG_HOME", QDir::toNativeSeparators(QtPath(localAppData)).toLocal8Bit());
        runs = DefaultRunsFolder();
        return LocateSettings();
    }();

    EXPECT_EQ(location.SettingsDirectory,
              QDir::toNativeSeparators(QtPath(localAppData)) + "\\Orvantis\\Kelvora\\");
    EXPECT_EQ(location.IniFilePath, location.SettingsDirectory + "Kelvora.ini");
    EXPECT_TRUE(fs::is_directory(localAppData / "Orvantis" / "Kelvora"));
    // Run files lie beside the settings, in the same folder of the shell.
    EXPECT_EQ(runs, QDir::toNativeSeparators(QtPath(localAppData)) + "\\Orvantis\\Kelvora\\runs");
}

// A shell that names no such folder leaves the place to the fallback.
TEST(SettingsLocation, TheShellMayNameNoFolder) {
    // Asked separately because qgetenv gives an empty array both for an unset variable and for an
    // empty one; only a variable that was set is put back.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    // EXPECT rather than ASSERT, so that a failure still reaches the lines that restore the
    // variable.
    EXPECT_EQ(UserSettingsBase(), QString());
    EXPECT_EQ(UserDataBase(), QString());
    if (wasSet) {
        qputenv("XDG_CONFIG_HOME", previous);
    }
}
#endif

} // namespace
} // namespace kelvora
