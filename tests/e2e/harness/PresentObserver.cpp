/*
 * Opens an X connection of its own, selects Present completion events for one window and sorts
 * them into two queues: presented pixmaps and answers to frame requests. Frame sends a request
 * under a fresh serial and polls until that serial's completion is queued, while
 * TakePixmapPresentations empties the other queue. Both read through ReadEvents, so either call
 * also stores the events the other one needs.
 */
#include "PresentObserver.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include <xcb/present.h>
#include <xcb/xcb.h>

#include "WaitFor.h"

namespace kelvora::e2e {

PresentObserver::PresentObserver(const std::string& displayName, WindowId window)
    : connection_(xcb_connect(displayName.c_str(), nullptr)), window_(window) {
    if (xcb_connection_has_error(connection_) != 0) {
        throw std::runtime_error("no connection to " + displayName);
    }
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection_, &xcb_present_id);
    // The opcode then stays 0, which is how Available() tells that the server lacks the extension.
    if (extension == nullptr || extension->present == 0) {
        return;
    }
    presentOpcode_ = extension->major_opcode;
    // Only the exchange matters, not its answer; xcb allocates the reply, so it still has to be
    // freed.
    std::free(xcb_present_query_version_reply(
        connection_, xcb_present_query_version(connection_, 1, 2), nullptr));
    xcb_present_select_input(connection_, xcb_generate_id(connection_),
                             static_cast<xcb_window_t>(window_),
                             XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    xcb_flush(connection_);
}

PresentObserver::~PresentObserver() {
    xcb_disconnect(connection_);
}

std::optional<PresentCompletion> PresentObserver::Frame(std::uint64_t msc,
                                                        std::chrono::milliseconds timeout) {
    const std::uint32_t serial = nextSerial_++;
    // A target of 0 with divisor 1 is the next frame, whatever the counter reads.
    xcb_present_notify_msc(connection_, static_cast<xcb_window_t>(window_), serial, msc,
                           msc == 0 ? 1 : 0, 0);
    xcb_flush(connection_);
    std::optional<PresentCompletion> found;
    WaitFor(
        [&] {
            // The match is by serial, so a late answer to an earlier request that timed out is not
            // taken for this one.
            ReadEvents();
            const auto it = std::ranges::find_if(
                frames_, [serial](const PresentCompletion& c) { return c.serial == serial; });
            if (it != frames_.end()) {
                found = *it;
            }
            return found.has_value();
        },
        timeout, std::chrono::milliseconds(1));
    return found;
}

std::vector<PresentCompletion> PresentObserver::TakePixmapPresentations() {
    ReadEvents();
    return std::exchange(pixmaps_, {});
}

void PresentObserver::ReadEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        // The top bit marks events sent by another client and is masked off. Generic events of all
        // extensions share one type, so the opcode and the event type must match too.
        if ((event->response_type & 0x7F) == XCB_GE_GENERIC &&
            generic->extension == presentOpcode_ &&
            generic->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
            const auto* complete =
                reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
            // The server counts ust in microseconds, and the field widens it to nanoseconds: 1,500
            // becomes 1,500,000.
            const PresentCompletion completion{
                complete->kind == XCB_PRESENT_COMPLETE_KIND_PIXMAP, complete->mode,
                complete->serial, complete->msc,
                std::chrono::microseconds(static_cast<std::int64_t>(complete->ust))};
            (completion.pixmap ? pixmaps_ : frames_).push_back(completion);
        }
        std::free(event);
    }
}

} // namespace kelvora::e2e
