#include "platform/DisplayPlatform.h"

#include <QGuiApplication>

namespace kelvora {

bool OnX11Platform() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// "wayland" or a variant such as "wayland-egl".
bool OnWaylandPlatform() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool OnWindowsPlatform() {
    return QGuiApplication::platformName() == QLatin1String("windows");
}

} // namespace kelvora
