#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvora {

// Decimal digits with a leading "-" when negative; no blanks, leading zeros or group separators.
std::string NumberText(std::int32_t value);

// General format with at most 15 significant digits, trailing zeros and a trailing separator
// dropped. Only the separator follows the user's region; the digits never depend on the C locale.
std::string TimeText(double ms, std::string_view decimalSeparator);

} // namespace kelvora
