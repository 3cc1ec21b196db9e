#pragma once

#include <memory>

#include "sensor/AudioRecording.h"

namespace kelvora {

// The one place that chooses the sound card's input: the ALSA device a lab names in
// KELVORA_AUDIO_DEVICE ("hw:1,0"); else PipeWire's default source where a PipeWire server
// answers; else ALSA's "default" device. Where the program was built with neither, a capture
// whose start says so.
std::unique_ptr<AudioCapture> OpenSoundCardInput();

} // namespace kelvora
