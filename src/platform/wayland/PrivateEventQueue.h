#pragma once

#include <memory>

struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_registry_listener;

namespace kelvora {

// An event queue of our own on the toolkit's connection, with the compositor's registry read on
// it: what we bind from there sends its events to this queue, which the toolkit never dispatches.
class PrivateEventQueue {
public:
    // None when the queue cannot be made; the listener hears the registry's globals with data.
    static std::unique_ptr<PrivateEventQueue>
    Create(wl_display* display, const wl_registry_listener& listener, void* data);
    // Destroy what was bound through the registry first.
    ~PrivateEventQueue();
    PrivateEventQueue(const PrivateEventQueue&) = delete;
    PrivateEventQueue& operator=(const PrivateEventQueue&) = delete;

    wl_display* Display() const { return display_; }
    // Events already read from the connection; with a round trip, all the compositor sent before
    // it.
    void DispatchPending();
    bool RoundTrip();

private:
    explicit PrivateEventQueue(wl_display* display) : display_(display) {}

    wl_display* display_;
    wl_event_queue* queue_ = nullptr;
    wl_display* displayOnQueue_ = nullptr;
    wl_registry* registry_ = nullptr;
};

} // namespace kelvora
