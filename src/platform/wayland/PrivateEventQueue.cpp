/*
 * Gives its user a separate event queue on a shared display connection, starting from a registry
 * created on that queue. The display is borrowed and must outlive the object.
 */
#include "platform/wayland/PrivateEventQueue.h"

#include <wayland-client.h>

namespace kelvora {

std::unique_ptr<PrivateEventQueue>
PrivateEventQueue::Create(wl_display* display, const wl_registry_listener& listener, void* data) {
    std::unique_ptr<PrivateEventQueue> queue(new PrivateEventQueue(display));
    queue->queue_ = wl_display_create_queue(display);
    queue->displayOnQueue_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (queue->queue_ == nullptr || queue->displayOnQueue_ == nullptr) {
        return nullptr;
    }
    // The queue is set on a wrapper, leaving the display's own queue alone, and before the
    // registry is requested, so no global can land on the default queue.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(queue->displayOnQueue_), queue->queue_);
    queue->registry_ = wl_display_get_registry(queue->displayOnQueue_);
    wl_registry_add_listener(queue->registry_, &listener, data);
    return queue;
}

PrivateEventQueue::~PrivateEventQueue() {
    // Proxies go before their queue; the null checks cover a half-built object from Create.
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
    if (displayOnQueue_ != nullptr) {
        wl_proxy_wrapper_destroy(displayOnQueue_);
    }
    if (queue_ != nullptr) {
        wl_event_queue_destroy(queue_);
    }
    wl_display_flush(display_);
}

void PrivateEventQueue::DispatchPending() {
    wl_display_dispatch_queue_pending(display_, queue_);
}

bool PrivateEventQueue::RoundTrip() {
    // The call returns the number of events dispatched, so zero is success and only -1 is failure.
    return wl_display_roundtrip_queue(display_, queue_) >= 0;
}

} // namespace kelvora
