/*
 * Converts sign, radix prefix and digits to a 32-bit integer: the sign is taken off first, then
 * the prefix selects the base, and the digits are read as an unsigned 64-bit magnitude that is
 * range-checked before the sign is applied.
 */
#include "settings/IntegerText.h"

#include <charconv>
#include <limits>

namespace kelvora {

namespace {

struct Radix {
    int Base;
    std::string_view Digits;
};

Radix SplitRadix(std::string_view text) {
    if (text.starts_with('$')) {
        return {16, text.substr(1)};
    }
    if (text.starts_with("0x") || text.starts_with("0X")) {
        return {16, text.substr(2)};
    }
    if (text.starts_with('x') || text.starts_with('X')) {
        return {16, text.substr(1)};
    }
    if (text.starts_with('%')) {
        return {2, text.substr(1)};
    }
    if (text.starts_with('&')) {
        return {8, text.substr(1)};
    }
    // A leading zero does not mean octal: "010" is ten.
    return {10, text};
}

} // namespace

std::optional<std::int32_t> ParseIntegerText(std::string_view text) {
    bool negative = false;
    if (text.starts_with('-') || text.starts_with('+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const Radix radix = SplitRadix(text);
    std::uint64_t magnitude = 0;
    const char* const end = radix.Digits.data() + radix.Digits.size();
    const auto [stop, error] = std::from_chars(radix.Digits.data(), end, magnitude, radix.Base);
    // Empty digits, a second sign and digits too large for 64 bits give an error, while trailing
    // characters leave stop short of the end. So "$", "--5" and "12a" all fail.
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    constexpr std::uint64_t largestPositive = std::numeric_limits<std::int32_t>::max();
    // The negative side reaches one further: "-2147483648" parses and "2147483648" does not.
    if (magnitude > largestPositive + (negative ? 1 : 0)) {
        return std::nullopt;
    }
    // Negated in 64 bits, where 2147483648 still fits.
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<std::int32_t> ParseEditIntegerText(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    return ParseIntegerText(first == std::string_view::npos ? std::string_view{}
                                                            : text.substr(first));
}

} // namespace kelvora
