#include "platform/audio/SoundCardInput.h"

#include <optional>
#include <string>

#ifdef KELVORA_PIPEWIRE
#include "platform/audio/PipeWireCapture.h"
#endif

namespace kelvora {

#ifndef KELVORA_PIPEWIRE
namespace {

class NoSoundServer final : public AudioCapture {
public:
    std::optional<std::string> Start() override {
        return "this build of Kelvora records no sound input (built without PipeWire)";
    }
    AudioRecording Stop() override { return {}; }
};

} // namespace
#endif

std::unique_ptr<AudioCapture> OpenSoundCardInput() {
#ifdef KELVORA_PIPEWIRE
    return std::make_unique<PipeWireCapture>();
#else
    return std::make_unique<NoSoundServer>();
#endif
}

} // namespace kelvora
