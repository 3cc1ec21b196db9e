#pragma once

#include <QString>

namespace kelvora {

// The per-user folder the settings go under, as the system names it (Qt's generic configuration
// folder; on Windows the shell's local application-data folder, which the shell creates when
// missing); empty when the system names none.
QString UserSettingsBase();

// The per-user folder run files go under (Qt's generic data folder; on Windows the same local
// application-data folder); empty when the system names none.
QString UserDataBase();

} // namespace kelvora
