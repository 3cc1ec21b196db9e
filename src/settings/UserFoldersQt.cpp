/*
 * Takes both base folders from QStandardPaths, whose empty answer for an unknown location is
 * passed on unchanged.
 */
#include "settings/UserFolders.h"

#include <QStandardPaths>

namespace kelvora {

QString UserSettingsBase() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString UserDataBase() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace kelvora
