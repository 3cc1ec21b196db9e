#include "XServerSession.h"

#include <fstream>
#include <functional>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "RunTool.h"
#include "WaitFor.h"

namespace kelvora::e2e {
namespace {

// A server writes the line it promised (an X server its display number, a bus its address) to
// this pipe once it accepts clients.
std::string ReadLine(int descriptor, std::chrono::milliseconds timeout, const std::string& what) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{descriptor, POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            throw std::runtime_error(what + " did not report in time");
        }
        char buffer[256];
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count <= 0) {
            throw std::runtime_error(what + " ended before reporting");
        }
        line.append(buffer, static_cast<std::size_t>(count));
    }
    line.pop_back();
    return line;
}

// Starts a server that reports on a descriptor it inherits, and returns its report.
std::string StartReporting(std::unique_ptr<ChildProcess>& process,
                           std::vector<std::string> arguments,
                           const std::map<std::string, std::string>& environment,
                           const std::filesystem::path& logFile, const std::string& what,
                           const std::function<std::vector<std::string>(int)>& reportTo) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const std::vector<std::string> options = reportTo(pipeEnds[1]);
    arguments.insert(arguments.end(), options.begin(), options.end());
    process = std::make_unique<ChildProcess>(
        ChildProcess::Options{arguments, environment, logFile, pipeEnds[1]});
    close(pipeEnds[1]);
    try {
        std::string line = ReadLine(pipeEnds[0], std::chrono::seconds(20), what);
        close(pipeEnds[0]);
        return line;
    } catch (const std::runtime_error& error) {
        close(pipeEnds[0]);
        throw std::runtime_error(std::string(error.what()) + ": see " + logFile.string());
    }
}

// Openbox's stock configuration grabs every button press on a window to focus and raise it, then
// replays it: each press would pass through the window manager before the program, a release not.
// Without mouse bindings presses and releases take the same road; new windows still get the focus.
std::filesystem::path WriteWindowManagerConfig(const std::filesystem::path& folder) {
    auto path = folder / "openbox-rc.xml";
    std::ofstream file(path);
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
            "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
            "  <mouse></mouse>\n"
            "  <keyboard></keyboard>\n"
            "</openbox_config>\n";
    return path;
}

// Each server picks the first display number free on the machine (-displayfd), so sessions
// run side by side. 96 dots per inch keeps the window's design sizes unscaled.
std::vector<std::string> ServerCommand(DisplayServer server, int displayDescriptor,
                                       const std::filesystem::path& logFolder) {
    std::vector<std::string> command;
    if (server == DisplayServer::Xvfb) {
        command = {"Xvfb", "-screen", "0", "1280x1024x24"};
    } else {
        // Shares the machine's virtual terminal rather than taking one: several servers run at
        // once and none has a console to show.
        command = {"Xorg",
                   "-config",
                   KELVORA_E2E_XORG_CONFIG,
                   "-logfile",
                   (logFolder / "xorg-server.log").string(),
                   "-sharevts",
                   "-novtswitch"};
    }
    command.insert(command.end(), {"-displayfd", std::to_string(displayDescriptor), "-dpi", "96",
                                   "-nolisten", "tcp", "-noreset"});
    return command;
}

} // namespace

std::string Name(DisplayServer server) {
    return server == DisplayServer::Xvfb ? "Xvfb" : "Xorg";
}

std::ostream& operator<<(std::ostream& out, DisplayServer server) {
    return out << Name(server);
}

std::string Name(WindowManager windowManager) {
    switch (windowManager) {
    case WindowManager::Openbox:
        return "Openbox";
    case WindowManager::StockOpenbox:
        return "StockOpenbox";
    case WindowManager::None:
        break;
    }
    return "NoWindowManager";
}

std::ostream& operator<<(std::ostream& out, WindowManager windowManager) {
    return out << Name(windowManager);
}

XServerSession::XServerSession(DisplayServer server, const std::filesystem::path& logFolder,
                               const std::vector<std::string>& serverOptions,
                               WindowManager windowManager)
    : kind_(server) {
    const std::filesystem::path serverOutput =
        logFolder / (server == DisplayServer::Xvfb ? "xvfb.log" : "xorg.log");
    // X.Org without a graphics card starts only as root.
    displayName_ =
        ":" + StartReporting(server_, {}, {}, serverOutput, "the X server", [&](int descriptor) {
            std::vector<std::string> command = ServerCommand(server, descriptor, logFolder);
            command.insert(command.end(), serverOptions.begin(), serverOptions.end());
            return command;
        });
    driver_ = std::make_unique<XDriver>(displayName_);
    if (windowManager == WindowManager::None) {
        return;
    }

    std::vector<std::string> openbox{"openbox", "--sm-disable"};
    std::map<std::string, std::string> openboxEnvironment{{"DISPLAY", displayName_}};
    if (windowManager == WindowManager::Openbox) {
        openbox.insert(openbox.end(),
                       {"--config-file", WriteWindowManagerConfig(logFolder).string()});
    } else {
        // An empty folder of the user's own, so that only the installed rc.xml is read.
        const std::filesystem::path userConfig = logFolder / "stock-openbox-user-config";
        std::filesystem::create_directories(userConfig);
        openboxEnvironment["XDG_CONFIG_HOME"] = userConfig.string();
        const std::string busAddress = StartReporting(
            sessionBus_, {"dbus-daemon", "--session", "--nofork"}, {{"DISPLAY", displayName_}},
            logFolder / "session-bus.log", "the session bus", [](int descriptor) {
                return std::vector<std::string>{"--print-address=" + std::to_string(descriptor)};
            });
        // A desktop session starts the accessibility bus at login; the toolkit's bridge only
        // waits for it. Asking for its address starts it, in the session bus's process group.
        if (!RunTool({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                      "/org/a11y/bus", "org.a11y.Bus.GetAddress"},
                     {{"DBUS_SESSION_BUS_ADDRESS", busAddress}}, logFolder / "a11y-bus.log")) {
            throw std::runtime_error("the accessibility bus did not start: see " +
                                     (logFolder / "a11y-bus.log").string());
        }
        programEnvironment_ = {{"DBUS_SESSION_BUS_ADDRESS", busAddress},
                               {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
        openboxEnvironment.insert(programEnvironment_.begin(), programEnvironment_.end());
    }
    windowManager_ = std::make_unique<ChildProcess>(
        ChildProcess::Options{openbox, openboxEnvironment, logFolder / "openbox.log", -1});
    if (!WaitFor([this] { return driver_->WindowManagerRunning(); }, std::chrono::seconds(20))) {
        throw std::runtime_error("openbox did not start");
    }
}

XServerSession::~XServerSession() {
    windowManager_.reset();
    sessionBus_.reset();
    driver_.reset();
    server_.reset();
}

} // namespace kelvora::e2e
