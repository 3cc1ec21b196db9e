/*
 * Answers both questions with the shell's one local application-data folder, so settings and run
 * data share a base.
 */
#include "settings/UserFolders.h"

#include <array>

#include <shlobj.h>
#include <windows.h>

namespace kelvora {

namespace {

QString LocalApplicationData() {
    // The shell call needs room for MAX_PATH characters and ends the path with a null.
    std::array<wchar_t, MAX_PATH> path{};
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                         SHGFP_TYPE_CURRENT, path.data()) != S_OK) {
        return {};
    }
    return QString::fromWCharArray(path.data());
}

} // namespace

QString UserSettingsBase() {
    return LocalApplicationData();
}

QString UserDataBase() {
    return LocalApplicationData();
}

} // namespace kelvora
