#include "settings/SettingsLocation.h"

#include <filesystem>

#include <QDir>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "ScopedEnvironmentVariable.h"
#include "TestFiles.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

QString Native(const char* path) {
    return QDir::toNativeSeparators(QString::fromUtf8(path));
}

QString QtPath(const fs::path& path) {
    return QString::fromStdU16String(path.u16string());
}

TEST(SettingsLocation, LiesInTheConfigurationFolder) {
    EXPECT_EQ(
        SettingsDirectoryFrom(QStringLiteral("/home/ann/.config"), QStringLiteral("/opt/k/bin")),
        Native("/home/ann/.config/Orvantis/Kelvora/"));
}

TEST(SettingsLocation, FallsBackToTheFolderAboveTheProgramsFolder) {
    EXPECT_EQ(SettingsDirectoryFrom(QString(), QStringLiteral("/opt/kelvora/bin")),
              Native("/opt/kelvora/Orvantis/Kelvora/"));
}

TEST(SettingsLocation, RunsLieInTheDataFolder) {
    EXPECT_EQ(DataFolderFrom(QStringLiteral("/home/ann/.local/share"), QStringLiteral("runs")),
              Native("/home/ann/.local/share/Orvantis/Kelvora/runs"));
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
    test::WriteBytes(folder.Path() / "Orvantis", "a file, not a folder");

    EXPECT_TRUE(IniFilePathIn(SettingsDirectoryFrom(QtPath(folder.Path()), QString())).isEmpty());
    EXPECT_TRUE(ToFilesystemPath(QString()).empty());
}

#ifdef Q_OS_LINUX
TEST(SettingsLocation, FollowsXdgConfigHome) {
    const test::TemporaryFolder folder;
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

} // namespace
} // namespace kelvora
