#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// What ends a line of a settings file; no value may hold one.
inline constexpr std::string_view LineBreakCharacters = "\r\n";

constexpr bool HoldsLineBreak(std::string_view text) {
    return text.find_first_of(LineBreakCharacters) != std::string_view::npos;
}

// The text on one line, its line breaks dropped.
std::string WithoutLineBreaks(std::string_view text);

} // namespace kelvora
