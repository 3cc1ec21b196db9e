#pragma once

#include <string>

struct xcb_connection_t;

namespace kelvora::e2e {

// Holds the compositor selection of screen 0 from a window of its own, as a compositor does,
// without compositing anything. Lets it go when destroyed.
class CompositorStandIn {
public:
    explicit CompositorStandIn(const std::string& displayName);
    ~CompositorStandIn();
    CompositorStandIn(const CompositorStandIn&) = delete;
    CompositorStandIn& operator=(const CompositorStandIn&) = delete;

    // Whether the server names our window as the selection's owner.
    bool OwnsSelection();

private:
    xcb_connection_t* connection_ = nullptr;
    unsigned selection_ = 0;
    unsigned window_ = 0;
};

} // namespace kelvora::e2e
