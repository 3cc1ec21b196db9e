#include "XServerSession.h"

#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "WaitFor.h"

namespace kelvora::e2e {
namespace {

// The server writes the number of the display it chose to this pipe once it accepts clients.
std::string ReadDisplayName(int descriptor, std::chrono::milliseconds timeout) {
    std::string name = ":";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (name.size() < 2 || name.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{descriptor, POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            throw std::runtime_error("the X server did not report its display");
        }
        char buffer[16];
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count <= 0) {
            throw std::runtime_error("the X server ended before reporting its display");
        }
        name.append(buffer, static_cast<std::size_t>(count));
    }
    name.pop_back();
    return name;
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
    return windowManager == WindowManager::Openbox ? "Openbox" : "NoWindowManager";
}

std::ostream& operator<<(std::ostream& out, WindowManager windowManager) {
    return out << Name(windowManager);
}

XServerSession::XServerSession(DisplayServer server, const std::filesystem::path& logFolder,
                               const std::vector<std::string>& serverOptions,
                               WindowManager windowManager)
    : kind_(server) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::vector<std::string> arguments = ServerCommand(server, pipeEnds[1], logFolder);
    arguments.insert(arguments.end(), serverOptions.begin(), serverOptions.end());
    const std::filesystem::path serverOutput =
        logFolder / (server == DisplayServer::Xvfb ? "xvfb.log" : "xorg.log");
    server_ = std::make_unique<ChildProcess>(
        ChildProcess::Options{arguments, {}, serverOutput, pipeEnds[1]});
    close(pipeEnds[1]);
    try {
        displayName_ = ReadDisplayName(pipeEnds[0], std::chrono::seconds(20));
    } catch (const std::runtime_error& error) {
        close(pipeEnds[0]);
        // X.Org without a graphics card starts only as root.
        throw std::runtime_error(std::string(error.what()) + ": see " + serverOutput.string());
    }
    close(pipeEnds[0]);
    driver_ = std::make_unique<XDriver>(displayName_);
    if (windowManager == WindowManager::None) {
        return;
    }

    windowManager_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        {"openbox", "--sm-disable", "--config-file", WriteWindowManagerConfig(logFolder).string()},
        {{"DISPLAY", displayName_}},
        logFolder / "openbox.log",
        -1});
    if (!WaitFor([this] { return driver_->WindowManagerRunning(); }, std::chrono::seconds(20))) {
        throw std::runtime_error("openbox did not start");
    }
}

XServerSession::~XServerSession() {
    windowManager_.reset();
    driver_.reset();
    server_.reset();
}

} // namespace kelvora::e2e
