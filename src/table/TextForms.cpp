/*
 * Formats numbers for the table with std::to_chars, which ignores the locale; TimeText then swaps
 * the point for the caller's separator.
 */
#include "table/TextForms.h"

#include <array>
#include <charconv>

namespace kelvora {

std::string NumberText(std::int32_t value) {
    std::array<char, 16> buffer{};
    // The longest value, -2147483648, takes 11 characters. to_chars writes no terminating zero, so
    // result.ptr marks the end.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

std::string TimeText(double ms, std::string_view decimalSeparator) {
    constexpr int SignificantDigits = 15;
    // Sign, 15 digits, point and an exponent fit easily.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), ms,
                                      std::chars_format::general, SignificantDigits);
    const std::string_view digits(buffer.data(),
                                  static_cast<std::size_t>(result.ptr - buffer.data()));

    const auto point = digits.find('.');
    // Whole numbers such as 30 have no point and go out unchanged. With a comma as separator,
    // 1234.5 becomes 1234,5.
    if (point == std::string_view::npos) {
        return std::string(digits);
    }
    std::string text;
    text.reserve(digits.size() + decimalSeparator.size());
    text.append(digits.substr(0, point));
    text.append(decimalSeparator);
    text.append(digits.substr(point + 1));
    return text;
}

} // namespace kelvora
