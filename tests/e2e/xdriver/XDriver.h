#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Bracket.h"
#include "Image.h"

// Xlib's own header defines macros (None, Bool, Status) that clash with other code; keep it out.
struct _XDisplay;

namespace kelvora::e2e {

using WindowId = unsigned long;

// Drives an X server the way a user would: real input through the XTest extension, the screen read
// back from the server. Every input call returns once the server has taken the event.
class XDriver {
public:
    explicit XDriver(const std::string& displayName);
    ~XDriver();
    XDriver(const XDriver&) = delete;
    XDriver& operator=(const XDriver&) = delete;

    // The top-level clients: the window manager's list, or the root's children without one.
    std::vector<WindowId> ClientWindows();
    // The largest mapped top-level client with this title; Qt also maps small helper windows.
    std::optional<WindowId> FindClientWindow(const std::string& title);
    // A mapped top-level client with this title that belongs to the owner (WM_TRANSIENT_FOR), as
    // a dialog does; its title may be the owner's.
    std::optional<WindowId> FindDialog(WindowId owner, const std::string& title);
    bool IsMaximised(WindowId window);
    bool IsFullScreen(WindowId window);
    bool WindowExists(WindowId window);
    // The client area in root coordinates.
    Rect ClientGeometry(WindowId window);
    // Asks the window manager to close the window, as its close button would; without one, asks
    // the window itself.
    void RequestClose(WindowId window);
    // Asks the window manager to make the window full screen or to end that, as a pager would.
    void RequestFullScreen(WindowId window, bool fullScreen);
    // The whole screen in root coordinates.
    Rect ScreenGeometry();
    bool WindowManagerRunning();

    // Sends nothing when the pointer is already there, so the program sees no extra motion.
    void MovePointer(int x, int y);
    // Buttons as X numbers them: 1 left, 3 right. Each returns once the server has processed the
    // event, with the monotonic readings around the request; a click returns its press's.
    Bracket PressButton(unsigned button);
    Bracket ReleaseButton(unsigned button);
    Bracket ClickButton(unsigned button);
    // Keys by their X keysym names ("Tab", "a", "2"); modifiers held around the key.
    void TapKey(const std::string& keysymName, const std::vector<std::string>& modifiers = {});
    void TypeText(const std::string& text);

    Image Capture(const Rect& region);
    Rgb Pixel(int x, int y);

private:
    Bracket FakeButton(unsigned button, bool down);
    void FakeKey(const std::string& keysymName, bool down);
    unsigned long InternAtom(const char* name);
    std::string WindowTitle(WindowId window);

    _XDisplay* display_ = nullptr;
    WindowId root_ = 0;
    std::optional<std::pair<int, int>> pointer_;
};

} // namespace kelvora::e2e
