#pragma once

namespace kelvora {

// Which of its display plugins the toolkit runs on; neither under offscreen or another one.
bool OnX11Platform();
bool OnWaylandPlatform();
bool OnWindowsPlatform();

} // namespace kelvora
