/*
 * Takes the compositor selection over an X connection of its own and keeps it for as long as that
 * connection is open. The constructor sends the request, and OwnsSelection asks the server whether
 * it took effect.
 */
#include "CompositorStandIn.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <xcb/xcb.h>

namespace kelvora::e2e {

namespace {

constexpr const char* SelectionName = "_NET_WM_CM_S0";

} // namespace

CompositorStandIn::CompositorStandIn(const std::string& displayName)
    : connection_(xcb_connect(displayName.c_str(), nullptr)) {
    // xcb_connect returns an object even on failure, and it must still be disconnected. The
    // destructor does not run when the constructor throws, so each error path does this itself.
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot reach " + displayName);
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    // Never mapped: the window exists to be the selection's owner.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(SelectionName)),
                        SelectionName),
        nullptr);
    if (atom == nullptr) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot intern the compositor selection");
    }
    selection_ = atom->atom;
    std::free(atom);
    xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

CompositorStandIn::~CompositorStandIn() {
    // Closing the connection destroys the window, and the server then leaves the selection without
    // an owner.
    xcb_disconnect(connection_);
}

bool CompositorStandIn::OwnsSelection() {
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
    // A missing reply counts as not owned.
    const bool owns = owner != nullptr && owner->owner == window_;
    std::free(owner);
    return owns;
}

} // namespace kelvora::e2e
