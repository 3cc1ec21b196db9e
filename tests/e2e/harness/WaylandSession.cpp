#include "WaylandSession.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "Clipboard.h"
#include "Ppm.h"
#include "RunTool.h"
#include "WaitFor.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto StartTimeout = 30s;
// Below the compositor's window on an Xvfb host's screen, where the pointer waits.
constexpr int HostRoomBelow = 64;
// sway will not run as root; nobody owns nothing else that it could touch.
constexpr uid_t SwayUser = 65534;
constexpr gid_t SwayGroup = 65534;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Size() {
    return std::to_string(WaylandSession::ScreenWidth) + "x" +
           std::to_string(WaylandSession::ScreenHeight);
}

} // namespace

WaylandSession::WaylandSession(Compositor compositor, const std::filesystem::path& logFolder,
                               XServerSession* host)
    : compositor_(compositor), host_(host), runtime_(folder_.Path() / "runtime"),
      clientRuntime_(folder_.Path() / "client-runtime") {
    std::filesystem::create_directory(runtime_);
    std::filesystem::create_directory(clientRuntime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    std::filesystem::permissions(clientRuntime_, std::filesystem::perms::owner_all);
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::others_exec);
    if (host_ != nullptr) {
        ParkHostPointer();
    }
    switch (compositor) {
    case Compositor::Weston:
        StartWeston(logFolder);
        break;
    case Compositor::Sway:
        StartSway(logFolder);
        break;
    case Compositor::Mutter:
        StartMutter(logFolder);
        return;
    case Compositor::KWin:
        StartKWin(logFolder);
        return;
    }
    // setpriv hands its process to sway.
    compositorPid_ = compositorProcess_->Pid();
}

WaylandSession::~WaylandSession() {
    screenCast_.reset();
    compositorProcess_.reset();
}

std::vector<std::string> WaylandSession::XvfbHostOptions() {
    // Xvfb takes the last size given for a screen.
    return {"-screen", "0",
            std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight + HostRoomBelow) +
                "x24"};
}

// Weston's x11 backend maps window coordinates to the output's through a matrix that it first
// computes when it repaints. A crossing into its window handled before then sets its pointer to
// NaN, which it clamps to the top left corner; and as it moves the pointer by the differences
// from the last crossing's point, NaN as well, the pointer stays there until the next crossing.
// With the host's pointer outside the window while the compositor starts, the first crossing
// comes with the first move into the window.
void WaylandSession::ParkHostPointer() {
    XDriver& driver = host_->Driver();
    const Rect screen = driver.ScreenGeometry();
    if (screen.height <= ScreenHeight) {
        throw std::runtime_error("the host's screen has no room below the compositor's window");
    }
    driver.MovePointer(0, (ScreenHeight + screen.height) / 2);
}

std::map<std::string, std::string> WaylandSession::BackendEnvironment() const {
    if (host_ == nullptr) {
        return {{"DISPLAY", ""}};
    }
    return {{"DISPLAY", host_->DisplayName()}};
}

void WaylandSession::StartWeston(const std::filesystem::path& logFolder) {
    const auto log = logFolder / "weston.log";
    socket_ = runtime_ / "wayland-0";
    auto environment = BackendEnvironment();
    environment.insert({{"XDG_RUNTIME_DIR", runtime_.string()}, {"WAYLAND_DISPLAY", ""}});
    // Pixman draws into memory that the screenshooter can read; --debug lets any client take
    // screenshots; XWayland starts on the first X client.
    compositorProcess_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        {"weston", host_ == nullptr ? "--backend=headless-backend.so" : "--backend=x11-backend.so",
         "--use-pixman", "--socket=wayland-0", "--width=" + std::to_string(ScreenWidth),
         "--height=" + std::to_string(ScreenHeight), "--idle-time=0", "--debug", "--xwayland"},
        environment,
        log,
        -1});
    const std::regex listening("xserver listening on display (:[0-9]+)");
    const bool started = WaitFor(
        [&] {
            if (!compositorProcess_->Running()) {
                throw std::runtime_error("weston ended during start-up");
            }
            std::smatch match;
            const std::string text = ReadText(log);
            if (!std::filesystem::exists(socket_) || !std::regex_search(text, match, listening)) {
                return false;
            }
            xDisplay_ = match[1];
            return true;
        },
        StartTimeout, 50ms);
    if (!started) {
        throw std::runtime_error("weston did not open its socket");
    }
}

void WaylandSession::StartSway(const std::filesystem::path& logFolder) {
    const auto ready = runtime_ / "ready";
    const auto config = runtime_ / "sway.conf";
    {
        std::ofstream file(config);
        file << "output " << (host_ == nullptr ? "HEADLESS-1" : "X11-1") << " resolution " << Size()
             << "\n"
             << "xwayland enable\n"
             // sway names its socket and XWayland's display itself and passes them on to what it
             // starts; its XWayland admits only nobody until told to let the tests' user in.
             << "exec sh -c 'xhost +si:localuser:root && "
             << "echo \"$WAYLAND_DISPLAY $DISPLAY\" > " << ready.string() << ".part && mv "
             << ready.string() << ".part " << ready.string() << "'\n";
    }
    for (const auto& path : {runtime_, config}) {
        if (chown(path.c_str(), SwayUser, SwayGroup) != 0) {
            throw std::runtime_error("cannot hand the runtime folder to nobody");
        }
    }
    auto environment = BackendEnvironment();
    environment.insert({{"XDG_RUNTIME_DIR", runtime_.string()},
                        {"HOME", runtime_.string()},
                        {"WLR_BACKENDS", host_ == nullptr ? "headless" : "x11"},
                        {"WLR_LIBINPUT_NO_DEVICES", "1"},
                        {"WLR_RENDERER", "pixman"},
                        {"WAYLAND_DISPLAY", ""}});
    compositorProcess_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        {"setpriv", "--reuid=" + std::to_string(SwayUser), "--regid=" + std::to_string(SwayGroup),
         "--clear-groups", "sway", "-c", config.string()},
        environment,
        logFolder / "sway.log",
        -1});
    const bool started = WaitFor(
        [&] {
            if (!compositorProcess_->Running()) {
                throw std::runtime_error("sway ended during start-up");
            }
            std::istringstream names(ReadText(ready));
            std::string socketName;
            if (!(names >> socketName >> xDisplay_)) {
                return false;
            }
            socket_ = runtime_ / socketName;
            return std::filesystem::exists(socket_);
        },
        StartTimeout, 50ms);
    if (!started) {
        throw std::runtime_error("sway did not open its socket");
    }
}

void WaylandSession::StartMutter(const std::filesystem::path& logFolder) {
    if (host_ != nullptr) {
        throw std::runtime_error("Mutter runs headless only here");
    }
    const auto ready = runtime_ / "bus";
    socket_ = runtime_ / "wayland-0";
    auto environment = BackendEnvironment();
    environment.insert({{"XDG_RUNTIME_DIR", runtime_.string()},
                        {"HOME", runtime_.string()},
                        {"WAYLAND_DISPLAY", ""}});
    // Mutter's services live on the bus that dbus-run-session makes; PipeWire, with WirePlumber
    // to link its streams, carries the screen casts.
    const std::string script =
        "pipewire & "
        "(while [ ! -S \"$XDG_RUNTIME_DIR/pipewire-0\" ]; do sleep 0.05; done; exec wireplumber) & "
        "echo \"$DBUS_SESSION_BUS_ADDRESS $$\" > \"$1.part\" && mv \"$1.part\" \"$1\" && "
        "exec mutter --headless --wayland --virtual-monitor " +
        Size();
    compositorProcess_ = std::make_unique<ChildProcess>(
        ChildProcess::Options{{"dbus-run-session", "--", "sh", "-c", script, "sh", ready.string()},
                              environment,
                              logFolder / "mutter.log",
                              -1});
    const bool started = WaitFor(
        [&] {
            if (!compositorProcess_->Running()) {
                throw std::runtime_error("mutter ended during start-up");
            }
            // The shell's process becomes Mutter's.
            std::istringstream names(ReadText(ready));
            std::smatch display;
            const std::string log = ReadText(logFolder / "mutter.log");
            if (!(names >> bus_ >> compositorPid_) || !std::filesystem::exists(socket_) ||
                !std::regex_search(log, display,
                                   std::regex("Using public X11 display (:[0-9]+)"))) {
                return false;
            }
            xDisplay_ = display[1];
            // Mutter's XWayland admits the holders of the key it writes into the runtime folder.
            for (const auto& entry : std::filesystem::directory_iterator(runtime_)) {
                if (entry.path().filename().string().starts_with(".mutter-Xwaylandauth.")) {
                    xAuthority_ = entry.path();
                }
            }
            return !xAuthority_.empty();
        },
        StartTimeout, 50ms);
    if (!started) {
        throw std::runtime_error("mutter did not open its socket");
    }
}

void WaylandSession::StartKWin(const std::filesystem::path& logFolder) {
    if (host_ == nullptr) {
        throw std::runtime_error("KWin runs nested only here");
    }
    // The package gives kwin_wayland a file capability, which a process without it may not
    // take on; a copy has none.
    const auto kwin = folder_.Path() / "kwin_wayland";
    std::filesystem::copy_file("/usr/bin/kwin_wayland", kwin);
    const auto ready = runtime_ / "ready";
    socket_ = runtime_ / "wayland-0";
    // KWin starts the session's program, its own child, once XWayland runs, with its display and
    // authority in the environment; it ends with that program.
    const auto session = runtime_ / "session";
    {
        std::ofstream file(session);
        file << "#!/bin/sh\n"
             << "echo \"$PPID $DISPLAY $XAUTHORITY\" > " << ready.string() << ".part && mv "
             << ready.string() << ".part " << ready.string() << "\n"
             << "exec sleep infinity\n";
    }
    std::filesystem::permissions(session, std::filesystem::perms::owner_all);
    auto environment = BackendEnvironment();
    // QPainter draws without the OpenGL that this machine has not.
    environment.insert({{"XDG_RUNTIME_DIR", runtime_.string()},
                        {"HOME", runtime_.string()},
                        {"KWIN_COMPOSE", "Q"},
                        {"WAYLAND_DISPLAY", ""}});
    compositorProcess_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        {"dbus-run-session", "--", kwin.string(), "--x11-display", host_->DisplayName(), "--width",
         std::to_string(ScreenWidth), "--height", std::to_string(ScreenHeight), "--socket",
         "wayland-0", "--xwayland", "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities",
         "--exit-with-session", session.string()},
        environment,
        logFolder / "kwin.log",
        -1});
    const bool started = WaitFor(
        [&] {
            if (!compositorProcess_->Running()) {
                throw std::runtime_error("kwin_wayland ended during start-up");
            }
            std::istringstream names(ReadText(ready));
            std::string authority;
            if (!(names >> compositorPid_ >> xDisplay_) || !std::filesystem::exists(socket_)) {
                return false;
            }
            if (names >> authority) {
                xAuthority_ = authority;
            }
            return true;
        },
        StartTimeout, 50ms);
    if (!started) {
        throw std::runtime_error("kwin_wayland did not open its socket");
    }
}

std::map<std::string, std::string> WaylandSession::ClientEnvironment(WaylandClient client) const {
    // A client has a runtime folder of its own and finds the socket by its full path.
    std::map<std::string, std::string> environment{{"XDG_RUNTIME_DIR", clientRuntime_.string()},
                                                   {"WAYLAND_DISPLAY", socket_.string()},
                                                   {"XDG_SESSION_TYPE", "wayland"}};
    if (client == WaylandClient::Native) {
        environment.insert({{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ""}});
    } else {
        environment.insert({{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", xDisplay_}});
        if (!xAuthority_.empty()) {
            environment.insert({"XAUTHORITY", xAuthority_.string()});
        }
    }
    return environment;
}

std::optional<std::string> WaylandSession::ReadClipboard() const {
    return ReadWaylandClipboard(socket_, clientRuntime_);
}

std::optional<std::filesystem::path> WaylandSession::TakeScreenshot() {
    const auto ppm = folder_.Path() / ("screenshot-" + std::to_string(++screenshots_) + ".ppm");
    const auto log = folder_.Path() / "screenshots.log";
    auto environment = ClientEnvironment(WaylandClient::Native);
    if (compositor_ == Compositor::Mutter) {
        if (!screenCast_) {
            screenCast_ = std::make_unique<MutterScreenCast>(bus_);
        }
        // A new reader of the stream gets the output as it is now (pnmenc: plugins-bad).
        if (!RunTool({"gst-launch-1.0", "-q", "pipewiresrc",
                      "path=" + std::to_string(screenCast_->Node()), "num-buffers=1", "!",
                      "videoconvert", "!", "pnmenc", "!", "filesink", "location=" + ppm.string()},
                     {{"XDG_RUNTIME_DIR", runtime_.string()}}, log)) {
            return std::nullopt;
        }
        return ppm;
    }
    if (compositor_ == Compositor::Sway) {
        if (!RunTool({"grim", "-t", "ppm", ppm.string()}, environment, log)) {
            return std::nullopt;
        }
        return ppm;
    }
    // weston's screenshooter writes a PNG with a time in its name into its working folder.
    const auto shots = folder_.Path() / ("shot-" + std::to_string(screenshots_));
    std::filesystem::create_directory(shots);
    if (!RunTool({"sh", "-c", "cd \"$1\" && exec weston-screenshooter", "sh", shots.string()},
                 environment, log)) {
        return std::nullopt;
    }
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        if (RunTool({"/usr/bin/convert", entry.path().string(), "ppm:" + ppm.string()}, {}, log)) {
            return ppm;
        }
    }
    return std::nullopt;
}

std::optional<Image> WaylandSession::Capture() {
    return Capture({0, 0, ScreenWidth, ScreenHeight});
}

std::optional<Image> WaylandSession::Capture(const Rect& region) {
    if (host_ != nullptr) {
        return host_->Driver().Capture(region);
    }
    const auto path = TakeScreenshot();
    if (!path) {
        return std::nullopt;
    }
    auto image = ReadPpm(*path);
    std::filesystem::remove(*path);
    if (!image || (image->width == region.width && image->height == region.height)) {
        return image;
    }
    return Crop(*image, region);
}

bool WaylandSession::SaveScreenshot(const std::filesystem::path& path) {
    const auto image = Capture();
    return image && WritePng(*image, path);
}

} // namespace kelvora::e2e
