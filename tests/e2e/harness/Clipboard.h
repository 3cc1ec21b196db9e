#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kelvora::e2e {

// The clipboard's text as its owner hands it out (bytes unchanged), through xclip; nothing when
// the clipboard has no owner or no text.
std::optional<std::string> ReadClipboard(const std::string& displayName);

// The same for a Wayland compositor that offers clipboard managers its data-control protocol
// (sway, KWin) or lets it read through a surface of its own (Weston), through wl-paste as a client
// of the socket with that runtime folder.
std::optional<std::string> ReadWaylandClipboard(const std::filesystem::path& socket,
                                                const std::filesystem::path& runtimeFolder);

} // namespace kelvora::e2e
