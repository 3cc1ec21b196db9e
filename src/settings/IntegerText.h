#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvora {

// Reads an optional sign followed by decimal digits, or by hexadecimal digits after "$", "x" or
// "0x", binary digits after "%", or octal digits after "&". Nothing may precede or follow.
// A value outside the 32-bit signed range does not parse.
std::optional<std::int32_t> ParseIntegerText(std::string_view text);

// The same after skipping blanks and tabs in front, as typed into a numeric edit.
std::optional<std::int32_t> ParseEditIntegerText(std::string_view text);

} // namespace kelvora
