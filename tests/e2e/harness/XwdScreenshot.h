#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "Image.h"

namespace kelvora::e2e {

// The whole screen as the stock X screenshot tool saves it (xwd -root, made a picture by
// ImageMagick). It reads each window through that window's colormap, as a person's screenshot
// does, where a plain read of the root does not. Its files go into the folder; none when either
// tool fails.
std::optional<Image> XwdScreenshot(const std::string& displayName,
                                   const std::filesystem::path& folder);

} // namespace kelvora::e2e
