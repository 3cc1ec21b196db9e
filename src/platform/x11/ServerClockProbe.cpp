/*
 * Measures how the X server's event clock stands to the program's clock by making the server stamp
 * a property change on a throwaway window between two readings of ours. Both entry points share
 * one sampling loop and differ in the callback that judges each sample: one stops at the first
 * sample that agrees, the other sees them all and keeps the best.
 */
#include "platform/x11/ServerClockProbe.h"

#include <functional>

#include "platform/x11/XcbConnection.h"

namespace kelvora {

namespace {

constexpr int Tries = 3;

// The server time of one property change; none when the connection broke.
bool PropertyChangeTime(xcb_connection_t* connection, xcb_window_t window, xcb_timestamp_t& time) {
    // Appending zero bytes leaves the property as it is, yet the server still announces a change
    // and stamps it.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                        8, 0, nullptr);
    xcb_flush(connection);
    // Blocks until an event comes; null means the connection broke. Events of other kinds are
    // freed here, so nobody else on this connection will see them.
    while (XcbReply<xcb_generic_event_t> event{xcb_wait_for_event(connection)}) {
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            time = reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
            return true;
        }
    }
    return false;
}

// Up to Tries samples, each handed over until the taker has enough.
void TakeSamples(xcb_connection_t* connection, const Clock& clock,
                 const std::function<bool(const ServerTimeSample&)>& enough) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return;
    }
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);
    for (int attempt = 0; attempt < Tries; ++attempt) {
        ServerTimeSample sample;
        sample.Before = clock.Now();
        if (!PropertyChangeTime(connection, window, sample.Server)) {
            break;
        }
        sample.After = clock.Now();
        if (enough(sample)) {
            break;
        }
    }
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
}

} // namespace

bool ServerClockMatches(xcb_connection_t* connection, const Clock& clock) {
    bool matches = false;
    TakeSamples(connection, clock, [&matches](const ServerTimeSample& sample) {
        matches = ServerClockAgrees(sample.Server, sample.Before, sample.After);
        return matches;
    });
    return matches;
}

std::optional<ServerTimeSample> SampleServerClock(xcb_connection_t* connection,
                                                  const Clock& clock) {
    std::optional<ServerTimeSample> tightest;
    TakeSamples(connection, clock, [&tightest](const ServerTimeSample& sample) {
        // A narrower bracket pins the offset down more closely: of round trips taking 3, 1 and 2
        // ms, the second is kept.
        if (!tightest || sample.After - sample.Before < tightest->After - tightest->Before) {
            tightest = sample;
        }
        return false;
    });
    return tightest;
}

} // namespace kelvora
