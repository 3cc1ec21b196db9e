#pragma once

namespace kelvora {

// Waits until the display server has handled every request the toolkit sent; nothing where
// the toolkit does not speak X11.
void ToolkitRoundTrip();

} // namespace kelvora
