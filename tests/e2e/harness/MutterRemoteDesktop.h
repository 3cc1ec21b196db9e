#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "Bracket.h"

namespace kelvora::e2e {

class MutterBus;

// A remote user of Mutter through its remote-desktop service: pointer and keyboard input, and
// the clipboard.
class MutterRemoteDesktop {
public:
    // The session bus Mutter runs on; throws when Mutter refuses the session.
    explicit MutterRemoteDesktop(const std::string& busAddress);
    ~MutterRemoteDesktop();
    MutterRemoteDesktop(const MutterRemoteDesktop&) = delete;
    MutterRemoteDesktop& operator=(const MutterRemoteDesktop&) = delete;

    // From the output's top left corner, where a move far up and left leaves the pointer.
    void MovePointerTo(int x, int y);
    // Each returns readings before the call was sent and after Mutter answered it: Mutter stamps
    // the event with its monotonic clock while handling the call, in between.
    Bracket PressButton(unsigned button);
    Bracket ReleaseButton(unsigned button);
    // Presses the modifiers (X keysyms), taps the key and releases them in reverse order.
    void TapKey(unsigned keysym, std::initializer_list<unsigned> modifiers = {});
    // The clipboard's text; none while nobody offers any.
    std::optional<std::string> ReadClipboard();

private:
    Bracket SendButton(unsigned button, bool pressed);
    void SendKey(unsigned keysym, bool pressed);

    std::unique_ptr<MutterBus> bus_;
    std::string session_;
};

// X keysyms the tests type.
inline constexpr unsigned KeysymAlt = 0xffe9;
inline constexpr unsigned KeysymControl = 0xffe3;
inline constexpr unsigned KeysymShift = 0xffe1;
inline constexpr unsigned KeysymTab = 0xff09;

} // namespace kelvora::e2e
