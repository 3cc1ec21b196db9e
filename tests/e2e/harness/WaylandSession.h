#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "ChildProcess.h"
#include "Image.h"
#include "MutterScreenCast.h"
#include "TemporaryFolder.h"
#include "XServerSession.h"

namespace kelvora::e2e {

enum class Compositor { Weston, Sway, Mutter, KWin };

// How a client reaches the compositor: as a Wayland client of its own, or as an X client of the
// compositor's XWayland server.
enum class WaylandClient { Native, XWayland };

// A Wayland compositor running headless on a simulated output, or nested in a window of an X
// server, with its own runtime folder and socket so that sessions run side by side, and XWayland
// started on the first X client. Weston runs as root; sway refuses root and runs as the
// unprivileged user nobody. Mutter runs headless only, as root, with the XWayland it starts at
// once and its own X authority, on a D-Bus session bus of its own with PipeWire beside it for its
// screen casts. KWin, which offers no presentation reports, runs nested only, as root, on a D-Bus
// session bus of its own. Ends the compositor (and what it started) when destroyed.
class WaylandSession {
public:
    static constexpr int ScreenWidth = 1280;
    static constexpr int ScreenHeight = 1024;

    // The compositor's log goes into this folder. Nested in the host's X server (which should run
    // without a window manager, so that the compositor's window fills its top left corner), the
    // compositor presents its frames there and takes the host's input, and screenshots read the
    // host's screen. The host's screen needs room below the window (XvfbHostOptions for Xvfb):
    // the pointer waits there, and the first move into the window should come once the
    // compositor has drawn, as when a client's window shows.
    WaylandSession(Compositor compositor, const std::filesystem::path& logFolder,
                   XServerSession* host = nullptr);
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // The variables a client needs to reach the compositor the given way, with the platform
    // plugin of Qt set accordingly; the other way is left out so that it cannot be taken.
    std::map<std::string, std::string> ClientEnvironment(WaylandClient client) const;
    // An Xvfb host's screen with the room below the compositor's window.
    static std::vector<std::string> XvfbHostOptions();
    const std::string& XDisplayName() const { return xDisplay_; }
    const std::filesystem::path& Socket() const { return socket_; }
    // The address of Mutter's D-Bus session bus, where it offers remote input; empty for the
    // others.
    const std::string& SessionBus() const { return bus_; }
    // The compositor's own process, which a test may stop to stall it.
    pid_t CompositorPid() const { return compositorPid_; }
    // The clipboard's text, where the compositor lets a clipboard manager read it (sway, KWin,
    // Weston).
    std::optional<std::string> ReadClipboard() const;

    // The whole output as the compositor composes it; none when the screenshot tool fails.
    std::optional<Image> Capture();
    // A part of it, read alone where the host's screen shows the output.
    std::optional<Image> Capture(const Rect& region);
    bool SaveScreenshot(const std::filesystem::path& path);

private:
    void ParkHostPointer();
    void StartWeston(const std::filesystem::path& logFolder);
    void StartSway(const std::filesystem::path& logFolder);
    void StartMutter(const std::filesystem::path& logFolder);
    void StartKWin(const std::filesystem::path& logFolder);
    // The backend's variables: none headless, the host's display nested.
    std::map<std::string, std::string> BackendEnvironment() const;
    std::optional<std::filesystem::path> TakeScreenshot();

    Compositor compositor_;
    XServerSession* host_;
    TemporaryFolder folder_;
    std::filesystem::path runtime_;
    std::filesystem::path clientRuntime_;
    std::filesystem::path socket_;
    std::string xDisplay_;
    // The X authority file an X client needs; empty where the X server admits it without one.
    std::filesystem::path xAuthority_;
    std::string bus_;
    pid_t compositorPid_ = -1;
    std::unique_ptr<ChildProcess> compositorProcess_;
    std::unique_ptr<MutterScreenCast> screenCast_;
    int screenshots_ = 0;
};

} // namespace kelvora::e2e
