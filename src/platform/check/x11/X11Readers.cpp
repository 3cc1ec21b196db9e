/*
 * Measures an X server over connections opened for each reading and closed with it, apart from the
 * program's own. The frame reading presents one full-screen pixmap to learn its mode, then has
 * Present report on the frames that follow; both steps draw on the same deadline and wait for
 * events in the same function. The other readings are plain requests with replies: the
 * compositor's selection, the vendor, the extensions, the graphics providers and the server's
 * clock. A connection that cannot be made gives no value, which is kept apart from an answer of
 * no.
 */
#include "platform/check/x11/X11Readers.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <poll.h>
#include <xcb/present.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include "clock/Clock.h"
#include "platform/x11/ServerClockProbe.h"
#include "platform/x11/XcbConnection.h"

namespace kelvora {

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// Both steps get their events on one connection, so the serial tells the completion of the pixmap
// from those of the frame notices.
constexpr std::uint32_t ModeSerial = 1;
constexpr std::uint32_t FrameSerial = 2;

const xcb_screen_t* FirstScreen(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

// The next Present completion, or null at the deadline, on cancel or a broken connection.
XcbReply<xcb_present_complete_notify_event_t> NextCompletion(xcb_connection_t* connection,
                                                             std::uint8_t presentOpcode,
                                                             Deadline deadline,
                                                             const std::atomic<bool>& cancelled) {
    while (!cancelled.load() && xcb_connection_has_error(connection) == 0) {
        // Empties the queue before waiting, since events xcb has already read would not wake
        // poll(). Events of other kinds are dropped on the way.
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
            // The mask removes the bit that marks events sent by another client. Present has no
            // event codes of its own: its events arrive as generic ones, told apart by the
            // extension's opcode and then by type.
            if ((event->response_type & 0x7F) == XCB_GE_GENERIC &&
                generic->extension == presentOpcode &&
                generic->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
                return XcbReply<xcb_present_complete_notify_event_t>(
                    reinterpret_cast<xcb_present_complete_notify_event_t*>(event.release()));
            }
        }
        // The cast cuts off fractions, so less than a whole millisecond counts as no time left.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        // Short waits, so that a cancel is seen soon.
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        // With 800 ms left this waits at most 50, with 20 left at most 20. The result can be
        // ignored because the loop looks at the queue, the connection and the deadline again
        // anyway.
        poll(&descriptor, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 50)));
    }
    return nullptr;
}

// Modes other than a flip or a plain copy, such as a skipped frame, come out as Other.
PresentMode ModeOf(std::uint8_t mode) {
    switch (mode) {
    case XCB_PRESENT_COMPLETE_MODE_FLIP:
        return PresentMode::Flip;
    case XCB_PRESENT_COMPLETE_MODE_COPY:
        return PresentMode::Copy;
    default:
        return PresentMode::Other;
    }
}

// Maps a black override-redirect window over the whole screen, shows one black frame on it
// with Present, and takes it away again.
std::optional<PresentMode> FullScreenPresentMode(xcb_connection_t* c, std::uint8_t opcode,
                                                 const xcb_screen_t& screen, Deadline deadline,
                                                 const std::atomic<bool>& cancelled) {
    const xcb_window_t window = xcb_generate_id(c);
    // The values must stand in the order of their mask bits, the back pixel before
    // override-redirect. The latter keeps a window manager from resizing or framing the window,
    // which would stop it covering the screen.
    const std::uint32_t values[] = {screen.black_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen.root, 0, 0, screen.width_in_pixels,
                      screen.height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    // Selected before anything is presented, so that the completion cannot be missed.
    xcb_present_select_input(c, xcb_generate_id(c), window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    xcb_map_window(c, window);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen.root_depth, pixmap, window, screen.width_in_pixels,
                      screen.height_in_pixels);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &screen.black_pixel);
    const xcb_rectangle_t all{0, 0, screen.width_in_pixels, screen.height_in_pixels};
    // A new pixmap's content is undefined, so it is filled before it is shown.
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
    // Target, divisor and remainder are all 0, so the server shows it at the next chance and not
    // at a chosen frame.
    xcb_present_pixmap(c, window, pixmap, ModeSerial, XCB_NONE, XCB_NONE, 0, 0, XCB_NONE, XCB_NONE,
                       XCB_NONE, XCB_PRESENT_OPTION_NONE, 0, 0, 0, 0, nullptr);
    xcb_flush(c);
    std::optional<PresentMode> mode;
    while (auto completion = NextCompletion(c, opcode, deadline, cancelled)) {
        if (completion->kind == XCB_PRESENT_COMPLETE_KIND_PIXMAP &&
            completion->serial == ModeSerial) {
            mode = ModeOf(completion->mode);
            break;
        }
    }
    // Reached after a timeout or cancel too, so the black window does not stay on the screen. The
    // flush sends the requests now, not when the connection next happens to be used.
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    xcb_destroy_window(c, window);
    xcb_flush(c);
    return mode;
}

} // namespace

std::optional<X11FrameReading> ReadX11Frames(int frames, std::chrono::milliseconds limit,
                                             const std::atomic<bool>& cancelled) {
    const XcbConnection connection = ConnectToDisplay();
    if (!connection) {
        return std::nullopt;
    }
    xcb_connection_t* c = connection.get();
    const xcb_query_extension_reply_t* present = xcb_get_extension_data(c, &xcb_present_id);
    const xcb_screen_t* screen = FirstScreen(c);
    if (present == nullptr || present->present == 0 || screen == nullptr) {
        return std::nullopt;
    }
    // One limit for both steps: time spent waiting for the full-screen mode is missing from the
    // frames.
    const Deadline deadline = std::chrono::steady_clock::now() + limit;
    X11FrameReading reading;
    reading.FullScreenPresent =
        FullScreenPresentMode(c, present->major_opcode, *screen, deadline, cancelled);

    // The root window spans every output: its frames are the screen's, with nothing drawn.
    xcb_present_select_input(c, xcb_generate_id(c), screen->root,
                             XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    // A target of 0 has already passed, so the answer comes at once and tells the frame counter
    // from which the requests below count on.
    xcb_present_notify_msc(c, screen->root, FrameSerial, 0, 0, 0);
    xcb_flush(c);
    while (auto completion = NextCompletion(c, present->major_opcode, deadline, cancelled)) {
        if (completion->kind != XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC ||
            completion->serial != FrameSerial) {
            continue;
        }
        const bool first = reading.Frames.empty();
        reading.Frames.push_back({static_cast<std::int64_t>(completion->ust), completion->msc});
        // If the first report has counter 1000 and 150 frames are wanted, notices are asked for
        // 1001 to 1150. The loop ends at 151 reports, which enclose 150 intervals. Asking for them
        // all ahead means no frame is lost to a slow round trip.
        if (first) {
            for (int i = 1; i <= frames; ++i) {
                xcb_present_notify_msc(c, screen->root, FrameSerial, completion->msc + i, 0, 0);
            }
            xcb_flush(c);
        } else if (static_cast<int>(reading.Frames.size()) > frames) {
            break;
        }
    }
    xcb_present_select_input(c, xcb_generate_id(c), screen->root, 0);
    xcb_flush(c);
    // After the deadline or a cancel the list is shorter than asked and may be empty; the caller
    // gets it all the same.
    return reading;
}

std::optional<bool> ReadCompositorRunning() {
    int screenNumber = 0;
    char* host = nullptr;
    int display = 0;
    // Needed for the screen number in the display's name: ":0.1" gives 1. The host string is
    // allocated by xcb and has to be freed here, though it is not used.
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0) {
        return std::nullopt;
    }
    std::free(host);
    const XcbConnection connection = ConnectToDisplay();
    if (!connection) {
        return std::nullopt;
    }
    // By convention a compositing manager owns the selection named after its screen,
    // "_NET_WM_CM_S0" for screen 0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    const XcbReply<xcb_intern_atom_reply_t> atom{xcb_intern_atom_reply(
        connection.get(),
        xcb_intern_atom(connection.get(), 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr)};
    if (!atom) {
        return std::nullopt;
    }
    // The atom was created if it did not exist, so without a compositor this still gets a reply,
    // with no owner. No reply at all means unknown, not false.
    const XcbReply<xcb_get_selection_owner_reply_t> owner{xcb_get_selection_owner_reply(
        connection.get(), xcb_get_selection_owner(connection.get(), atom->atom), nullptr)};
    if (!owner) {
        return std::nullopt;
    }
    return owner->owner != XCB_NONE;
}

// Providers came with RandR 1.4; an older server cannot tell.
std::optional<int> ReadGraphicsDrivers(xcb_connection_t* connection) {
    // The client has to announce its own version before other RandR requests, so this comes before
    // the providers are asked for.
    const XcbReply<xcb_randr_query_version_reply_t> version{xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 4), nullptr)};
    if (!version || version->major_version < 1 ||
        (version->major_version == 1 && version->minor_version < 4)) {
        return std::nullopt;
    }
    const XcbReply<xcb_randr_get_providers_reply_t> providers{xcb_randr_get_providers_reply(
        connection, xcb_randr_get_providers(connection, FirstScreen(connection)->root), nullptr)};
    if (!providers) {
        return std::nullopt;
    }
    return providers->num_providers;
}

std::optional<XServerFacts> ReadXServerFacts() {
    const XcbConnection connection = ConnectToDisplay();
    if (!connection) {
        return std::nullopt;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection.get());
    XServerFacts facts;
    // The vendor string in the setup data has no terminating zero, so its length must be given.
    facts.Vendor.assign(xcb_setup_vendor(setup),
                        static_cast<std::size_t>(xcb_setup_vendor_length(setup)));
    const XcbReply<xcb_list_extensions_reply_t> extensions{xcb_list_extensions_reply(
        connection.get(), xcb_list_extensions(connection.get()), nullptr)};
    if (!extensions) {
        return std::nullopt;
    }
    // The names follow each other with differing lengths, so the iterator has to step and not an
    // index.
    for (auto it = xcb_list_extensions_names_iterator(extensions.get()); it.rem > 0;
         xcb_str_next(&it)) {
        facts.Extensions.emplace_back(xcb_str_name(it.data),
                                      static_cast<std::size_t>(xcb_str_name_length(it.data)));
    }
    // xcb shuts the connection down on a request for an extension the server lacks, so RandR is
    // asked only when it is listed.
    if (std::find(facts.Extensions.begin(), facts.Extensions.end(), "RANDR") !=
        facts.Extensions.end()) {
        facts.GraphicsDrivers = ReadGraphicsDrivers(connection.get());
    }
    return facts;
}

std::optional<ServerTimeSample> ReadServerTime() {
    const XcbConnection connection = ConnectToDisplay();
    if (!connection) {
        return std::nullopt;
    }
    const SteadyClock clock;
    return SampleServerClock(connection.get(), clock);
}

} // namespace kelvora
