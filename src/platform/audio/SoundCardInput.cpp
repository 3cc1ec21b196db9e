#include "platform/audio/SoundCardInput.h"

#include <cstdlib>
#include <optional>
#include <string>

#ifdef KELVORA_ALSA
#include "platform/audio/AlsaCapture.h"
#endif
#ifdef KELVORA_PIPEWIRE
#include "platform/audio/PipeWireCapture.h"
#endif

namespace kelvora {

namespace {

#ifndef KELVORA_ALSA
class NoSoundInput final : public AudioCapture {
public:
    std::optional<std::string> Start() override {
        return "this build of Kelvora records no sound input (built without ALSA)";
    }
    AudioRecording Stop() override { return {}; }
};
#endif

// The ALSA device a lab chose, where it chose one.
std::optional<std::string> NamedDevice() {
    const char* named = std::getenv("KELVORA_AUDIO_DEVICE"); // NOLINT(concurrency-mt-unsafe)
    if (named == nullptr || *named == '\0') {
        return std::nullopt;
    }
    return std::string(named);
}

} // namespace

std::unique_ptr<AudioCapture> OpenSoundCardInput() {
    const std::optional<std::string> named = NamedDevice();
#if defined(KELVORA_PIPEWIRE) && defined(KELVORA_ALSA)
    if (!named && PipeWireAnswers()) {
        return std::make_unique<PipeWireCapture>();
    }
#elif defined(KELVORA_PIPEWIRE)
    // Without ALSA, PipeWire even where no server answers: its start says why it records nothing.
    if (!named) {
        return std::make_unique<PipeWireCapture>();
    }
#endif
#ifdef KELVORA_ALSA
    return std::make_unique<AlsaCapture>(named.value_or("default"));
#else
    return std::make_unique<NoSoundInput>();
#endif
}

} // namespace kelvora
