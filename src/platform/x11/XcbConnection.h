#pragma once

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace kelvora {

struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
// A connection of our own to the display server, beside the toolkit's.
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// The display of $DISPLAY; null when it cannot be reached.
inline XcbConnection ConnectToDisplay() {
    XcbConnection connection(xcb_connect(nullptr, nullptr));
    if (connection && xcb_connection_has_error(connection.get()) != 0) {
        connection.reset();
    }
    return connection;
}

struct XcbFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

} // namespace kelvora
