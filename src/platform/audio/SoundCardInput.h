#pragma once

#include <memory>

#include "sensor/AudioRecording.h"

namespace kelvora {

// The sound card's input as the desktop's sound server holds it (PipeWire's default source).
// Where the program was built without it, a capture whose start says so.
std::unique_ptr<AudioCapture> OpenSoundCardInput();

} // namespace kelvora
