/*
 * Gets the process at the other end of the display's socket from the kernel and returns the first
 * line of its comm file, empty if either fails.
 */
#include "platform/wayland/CompositorName.h"

#include <fstream>

#include <sys/socket.h>

#include <wayland-client.h>

namespace kelvora {

std::string CompositorName(wl_display* display) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(wl_display_get_fd(display), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.pid <= 0) {
        return {};
    }
    std::ifstream comm("/proc/" + std::to_string(peer.pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace kelvora
