#pragma once

#include <optional>
#include <string>

namespace kelvora::e2e {

// The clipboard's text as its owner hands it out (bytes unchanged), through xclip; nothing when
// the clipboard has no owner or no text.
std::optional<std::string> ReadClipboard(const std::string& displayName);

} // namespace kelvora::e2e
