/*
 * Asks the X server a cheap question on the toolkit's own connection and discards the answer:
 * requests of one connection are handled in order, so the reply shows that the earlier ones are
 * done.
 */
#include "platform/x11/X11RoundTrip.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "platform/x11/XcbConnection.h"

namespace kelvora {

void ToolkitRoundTrip() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return;
    }
    XcbReply<xcb_get_input_focus_reply_t>{
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)};
}

} // namespace kelvora
