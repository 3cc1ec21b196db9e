#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace kelvora::test {

// Widget tests need no display unless the caller asks for one.
inline void DefaultToOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace kelvora::test
