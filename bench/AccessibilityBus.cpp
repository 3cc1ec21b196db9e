/*
 * Starts a private dbus-daemon and the AT-SPI launcher as child processes, then talks to them by
 * running dbus-send and reading its saved output. The constructor returns only once the launcher
 * has answered with the accessibility bus's address; BridgeConnected later sends its question to
 * that second bus. Both questions go through Send, whose reply file lies in the same temporary
 * folder as the session bus's socket.
 */
#include "AccessibilityBus.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "WaitFor.h"

namespace kelvora::bench {
namespace {

using namespace std::chrono_literals;

// Debian's at-spi2-core installs it here.
constexpr const char* BusLauncher = "/usr/libexec/at-spi-bus-launcher";

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The string of a dbus-send reply that holds one: string "unix:path=..."
std::string RepliedString(const std::string& reply) {
    // The word, the space and the opening quote take 8 characters, so the text runs from start + 8
    // to the last quote. With start 0 and a last quote at 20 it is 12 characters long.
    const auto start = reply.find("string \"");
    const auto end = reply.rfind('"');
    // An empty string in the reply has its closing quote exactly at start + 8 and gives {} like a
    // reply without a string.
    if (start == std::string::npos || end <= start + 8) {
        return {};
    }
    return reply.substr(start + 8, end - start - 8);
}

} // namespace

AccessibilityBus::AccessibilityBus(const std::filesystem::path& logFolder)
    : sessionAddress_("unix:path=" + (folder_.Path() / "bus").string()) {
    sessionBus_ = std::make_unique<e2e::ChildProcess>(e2e::ChildProcess::Options{
        {"dbus-daemon", "--session", "--nofork", "--address=" + sessionAddress_},
        {},
        logFolder / "session-bus.log",
        -1});
    const auto runtime = folder_.Path() / "runtime";
    std::filesystem::create_directory(runtime);
    // XDG_RUNTIME_DIR is expected to be open to its owner alone.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // Its own runtime folder keeps the AT-SPI bus's socket apart from any other session's, and
    // without a display it announces itself on the session bus only.
    busLauncher_ = std::make_unique<e2e::ChildProcess>(
        e2e::ChildProcess::Options{{BusLauncher, "--launch-immediately"},
                                   {{"DBUS_SESSION_BUS_ADDRESS", sessionAddress_},
                                    {"XDG_RUNTIME_DIR", runtime.string()},
                                    {"DISPLAY", ""}},
                                   logFolder / "at-spi-bus.log",
                                   -1});
    const bool running = e2e::WaitFor(
        [this] {
            // Early tries may fail while the two processes come up. Each try overwrites the
            // address, so a failed one leaves it empty and the wait goes on.
            const auto reply = Send(
                {"--session", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
            accessibilityAddress_ = reply ? RepliedString(*reply) : std::string();
            return !accessibilityAddress_.empty();
        },
        20s, 100ms);
    if (!running) {
        throw std::runtime_error("the AT-SPI bus did not start; see at-spi-bus.log");
    }
}

AccessibilityBus::~AccessibilityBus() {
    // The launcher is a client of the session bus, so it ends first. The folder with the socket is
    // destroyed after both, being the first member.
    busLauncher_.reset();
    sessionBus_.reset();
}

bool AccessibilityBus::BridgeConnected() {
    const auto names = Send({"--bus=" + accessibilityAddress_, "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"});
    // The quotes are part of the search so that only the whole name matches. A failed dbus-send
    // counts as not connected.
    return names && names->find("\"org.a11y.atspi.Registry\"") != std::string::npos;
}

std::optional<std::string> AccessibilityBus::Send(const std::vector<std::string>& arguments) {
    const auto output = folder_.Path() / "dbus-send.txt";
    // Without this, a reply left by the previous call could be read as the answer to this one.
    std::filesystem::remove(output);
    std::vector<std::string> command{"dbus-send", "--print-reply"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    e2e::ChildProcess sender(
        {command, {{"DBUS_SESSION_BUS_ADDRESS", sessionAddress_}}, output, -1});
    // An exit code other than 0 and no exit code at all both count as failure.
    if (sender.WaitForExit(5s) != std::optional<int>{0}) {
        return std::nullopt;
    }
    return ReadFile(output);
}

} // namespace kelvora::bench
