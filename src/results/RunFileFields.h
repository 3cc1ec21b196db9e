#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// The field of a value that is not known.
inline constexpr std::string_view NotKnownField = "NA";

// At least `width` digits, zeros in front.
std::string PaddedDigits(long long value, int width);
// Three decimals after a point, whatever the locale.
std::string ThreeDecimals(double value);
std::string FlagField(bool flag);
// "#RRGGBB" from red + 256 x green + 65536 x blue.
std::string ColorField(std::int32_t color);
// Tabs and line breaks become blanks, so that a text keeps its line's fields.
std::string OneLine(std::string_view text);
// "2026-12-16T07:15:03.042Z" from the time since the Unix epoch.
std::string UtcTimeText(std::chrono::nanoseconds sinceEpoch);

template <typename T, typename Text> std::string KnownOr(const std::optional<T>& value, Text text) {
    return value ? std::string(text(*value)) : std::string(NotKnownField);
}

} // namespace kelvora
