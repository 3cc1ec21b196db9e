/*
 * Waits for the platform surface of a new window to be created and then gives the X window behind
 * it the default colormap of the screen whose root visual it shares. The event filter finds the
 * window and Qt's own X connection, and the helper asks the server for the window's visual and
 * colormap and changes the latter where needed. A window that fails one of the tests is left as it
 * is.
 */
#include "platform/x11/ScreenColormap.h"

#include <cstdint>

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "platform/x11/XcbConnection.h"

namespace kelvora {

namespace {

void UseDefaultColormap(xcb_connection_t* connection, xcb_window_t window) {
    // This waits for the server's answer; the reply is null when the request fails, for instance
    // because the window is gone.
    const XcbReply<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr)};
    if (!attributes) {
        return;
    }
    // The default colormap belongs to the root visual; a window of another visual (one with
    // alpha, or a GL surface's) keeps the toolkit's.
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem != 0;
         xcb_screen_next(&screens)) {
        const xcb_screen_t& screen = *screens.data;
        if (screen.root_visual == attributes->visual &&
            attributes->colormap != screen.default_colormap) {
            const std::uint32_t colormap = screen.default_colormap;
            // The request is queued on the connection Qt uses itself, so it keeps its place before
            // what Qt sends there later.
            xcb_change_window_attributes(connection, window, XCB_CW_COLORMAP, &colormap);
            return;
        }
    }
}

} // namespace

ScreenColormapForNewWindows::ScreenColormapForNewWindows(QObject& application)
    : QObject(&application) {}

bool ScreenColormapForNewWindows::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first, since the cast is valid for this kind of event alone.
    if (event->type() != QEvent::PlatformSurface ||
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() !=
            QPlatformSurfaceEvent::SurfaceCreated) {
        return false;
    }
    auto* window = qobject_cast<QWindow*>(watched);
    // Null where Qt runs on another platform than X11.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (window != nullptr && x11 != nullptr && x11->connection() != nullptr) {
        UseDefaultColormap(x11->connection(), static_cast<xcb_window_t>(window->winId()));
    }
    // False lets the event go on to the window.
    return false;
}

} // namespace kelvora
