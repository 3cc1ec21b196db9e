#include "XServerSession.h"

#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "WaitFor.h"

namespace kelvora::e2e {
namespace {

// Xvfb writes the number of the display it chose to this pipe once it accepts clients.
std::string ReadDisplayName(int descriptor, std::chrono::milliseconds timeout) {
    std::string name = ":";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (name.size() < 2 || name.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{descriptor, POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            throw std::runtime_error("Xvfb did not report its display");
        }
        char buffer[16];
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count <= 0) {
            throw std::runtime_error("Xvfb ended before reporting its display");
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
    const auto path = folder / "openbox-rc.xml";
    std::ofstream file(path);
    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
            "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
            "  <mouse></mouse>\n"
            "  <keyboard></keyboard>\n"
            "</openbox_config>\n";
    return path;
}

} // namespace

XServerSession::XServerSession(const std::filesystem::path& logFolder,
                               const std::vector<std::string>& serverArguments) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // 96 dots per inch keeps the window's design sizes unscaled.
    std::vector<std::string> command{"Xvfb",    "-displayfd", std::to_string(pipeEnds[1]),
                                     "-screen", "0",          "1280x1024x24",
                                     "-dpi",    "96",         "-nolisten",
                                     "tcp",     "-noreset"};
    command.insert(command.end(), serverArguments.begin(), serverArguments.end());
    server_ = std::make_unique<ChildProcess>(
        ChildProcess::Options{command, {}, logFolder / "xvfb.log", pipeEnds[1]});
    close(pipeEnds[1]);
    try {
        displayName_ = ReadDisplayName(pipeEnds[0], std::chrono::seconds(20));
    } catch (...) {
        close(pipeEnds[0]);
        throw;
    }
    close(pipeEnds[0]);
    driver_ = std::make_unique<XDriver>(displayName_);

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
