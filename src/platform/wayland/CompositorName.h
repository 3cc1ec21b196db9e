#pragma once

#include <string>

struct wl_display;

namespace kelvora {

// The process name of the compositor at the other end of the connection, as the system names
// it; empty when it cannot be read (another process namespace, no /proc).
std::string CompositorName(wl_display* display);

} // namespace kelvora
