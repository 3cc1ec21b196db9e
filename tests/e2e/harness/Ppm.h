#pragma once

#include <filesystem>
#include <optional>

#include "Image.h"

namespace kelvora::e2e {

// Reads a binary PPM (P6, 8 bits a channel), the format screenshot tools convert to without extra
// libraries; none when the file is missing or not such a picture.
std::optional<Image> ReadPpm(const std::filesystem::path& path);

} // namespace kelvora::e2e
