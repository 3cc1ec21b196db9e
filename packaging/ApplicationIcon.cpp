#include "ApplicationIcon.h"

#include <QDirIterator>

namespace kelvora {

QIcon ApplicationIcon() {
    QIcon icon;
    // Each file keeps its own size, so the list of sizes lives only in the build.
    QDirIterator images(QStringLiteral(":/kelvora/icons"), QDir::Files);
    while (images.hasNext()) {
        icon.addFile(images.next());
    }
    return icon;
}

} // namespace kelvora
