/*
 * Reads a clipboard by running a command-line tool through the shell and collecting its standard
 * output; the X and Wayland readers differ just in the command they build.
 */
#include "Clipboard.h"

#include <array>
#include <cstdio>

#include <sys/wait.h>

namespace kelvora::e2e {

namespace {

// What a shell command prints; nothing when it fails.
std::optional<std::string> OutputOf(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string text;
    std::array<char, 4096> buffer{};
    std::size_t count = 0;
    while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        // Appending by count keeps zero bytes and handles a short last block.
        text.append(buffer.data(), count);
    }
    const int status = pclose(pipe);
    // timeout exits with 124 when the 10 seconds run out, so a hanging owner also gives nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

} // namespace

std::optional<std::string> ReadClipboard(const std::string& displayName) {
    return OutputOf("DISPLAY=" + displayName +
                    " timeout 10 xclip -selection clipboard -target UTF8_STRING -o 2>/dev/null");
}

std::optional<std::string> ReadWaylandClipboard(const std::filesystem::path& socket,
                                                const std::filesystem::path& runtimeFolder) {
    // Without --no-newline, wl-paste may add a line end that the owner never sent.
    return OutputOf("WAYLAND_DISPLAY='" + socket.string() + "' XDG_RUNTIME_DIR='" +
                    runtimeFolder.string() + "' timeout 10 wl-paste --no-newline 2>/dev/null");
}

} // namespace kelvora::e2e
