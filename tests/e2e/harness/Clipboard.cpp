#include "Clipboard.h"

#include <array>
#include <cstdio>

#include <sys/wait.h>

namespace kelvora::e2e {

std::optional<std::string> ReadClipboard(const std::string& displayName) {
    const std::string command = "DISPLAY=" + displayName +
                                " timeout 10 xclip -selection clipboard -target UTF8_STRING -o"
                                " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string text;
    std::array<char, 4096> buffer{};
    std::size_t count = 0;
    while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        text.append(buffer.data(), count);
    }
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

} // namespace kelvora::e2e
