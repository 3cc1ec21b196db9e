#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

inline constexpr std::int32_t WhiteColor = 16777215;

// A colour name of the table (compared without ASCII letter case) gives its value, which for the
// special and system names lies outside the RGB range; any other text is read as an integer.
std::optional<std::int32_t> TextToColor(std::string_view text);

// The first table name of the value, otherwise "$" and eight upper-case hexadecimal digits.
std::string ColorToText(std::int32_t color);

bool IsRgbColor(std::int32_t color);

// The stored stimulus colour: anything that is no RGB colour reads as white.
std::int32_t StimulusColorFromText(std::string_view text);

} // namespace kelvora
