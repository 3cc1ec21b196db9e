#pragma once

#include <QIcon>

namespace kelvora {

// The program's icon at all its rendered sizes, the same images the desktop installs.
QIcon ApplicationIcon();

} // namespace kelvora
