/*
 * Turns measured numbers into the report's text; std::to_chars writes the digits without asking
 * the locale, and both millisecond forms go through Fixed.
 */
#include "timing/check/ReportNumbers.h"

#include <array>
#include <charconv>

namespace kelvora {

std::string Fixed(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return {buffer.data(), result.ptr};
}

std::string Milliseconds(std::chrono::nanoseconds value) {
    return Fixed(static_cast<double>(value.count()) / 1e6, 2) + " ms";
}

std::string SignedMilliseconds(std::chrono::nanoseconds value) {
    // Fixed writes a negative value's minus itself, so only the plus is added.
    const std::string sign = value > std::chrono::nanoseconds::zero() ? "+" : "";
    return sign + Milliseconds(value);
}

} // namespace kelvora
