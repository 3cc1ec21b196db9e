#include "platform/audio/SoundCardInput.h"

#include <memory>
#include <optional>
#include <string>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ScopedEnvironmentVariable.h"

namespace kelvora {
namespace {

// The device a lab names is opened through ALSA, whether or not a sound server answers, and a
// start that fails names it.
TEST(SoundCardInput, OpensTheAlsaDeviceALabNames) {
    const test::ScopedEnvironmentVariable named("KELVORA_AUDIO_DEVICE", "hw:99,0");
    const std::unique_ptr<AudioCapture> input = OpenSoundCardInput();
    const std::optional<std::string> why = input->Start();
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("ALSA could not open the input hw:99,0"), std::string::npos) << *why;
}

// Where no PipeWire server answers, ALSA's default device: its start fails naming it, or it
// records under its name, as the machine has it.
TEST(SoundCardInput, WithoutASoundServerOpensAlsasDefault) {
    const QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const test::ScopedEnvironmentVariable noDevice("KELVORA_AUDIO_DEVICE", "");
    const test::ScopedEnvironmentVariable noServer("PIPEWIRE_REMOTE", "kelvora-no-such-server");
    const test::ScopedEnvironmentVariable noRuntime("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const test::ScopedEnvironmentVariable noPipeWireRuntime("PIPEWIRE_RUNTIME_DIR",
                                                            runtime.path().toUtf8());
    const std::unique_ptr<AudioCapture> input = OpenSoundCardInput();
    if (const std::optional<std::string> why = input->Start()) {
        EXPECT_NE(why->find("the input default"), std::string::npos) << *why;
    } else {
        EXPECT_EQ(input->Stop().Path.Device, "ALSA default");
    }
}

} // namespace
} // namespace kelvora
