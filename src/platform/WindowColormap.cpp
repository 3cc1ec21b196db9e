/*
 * Installs an application-wide event filter when the program runs on X11; built without
 * KELVORA_X11_PRESENT, or on another platform, it does nothing.
 */
#include "platform/WindowColormap.h"

#include <QCoreApplication>

#include "platform/DisplayPlatform.h"
#ifdef KELVORA_X11_PRESENT
#include "platform/x11/ScreenColormap.h"
#endif

namespace kelvora {

void ShareTheScreenColormap([[maybe_unused]] QCoreApplication& application) {
#ifdef KELVORA_X11_PRESENT
    if (OnX11Platform()) {
        application.installEventFilter(new ScreenColormapForNewWindows(application));
    }
#endif
}

} // namespace kelvora
