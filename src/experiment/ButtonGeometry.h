/*
 * Derives a button's pressed size from its normal size at compile time, using rounding helpers
 * that work in constant expressions.
 */
#pragma once

#include <cstdint>

namespace kelvora {

namespace detail {

constexpr std::int32_t CeilToInt(double value) {
    const auto truncated = static_cast<std::int32_t>(value);
    // The cast drops the fraction toward zero, so only a positive fraction steps up: 85.8 gives
    // 85, then 86, while -1.5 stays at -1.
    return static_cast<double>(truncated) < value ? truncated + 1 : truncated;
}

constexpr std::int32_t FloorToInt(double value) {
    const auto truncated = static_cast<std::int32_t>(value);
    // Only a negative fraction steps down: -1.5 truncates to -1 and gives -2.
    return static_cast<double>(truncated) > value ? truncated - 1 : truncated;
}

} // namespace detail

inline constexpr std::int32_t ButtonWidth = 66;
inline constexpr std::int32_t ButtonHeight = 120;
inline constexpr double PressedScale = 1.3;
// 66 x 1.3 is 85.8 and rounds up; 120 x 1.3 rounds down.
inline constexpr std::int32_t PressedButtonWidth = detail::CeilToInt(ButtonWidth * PressedScale);
inline constexpr std::int32_t PressedButtonHeight = detail::FloorToInt(ButtonHeight * PressedScale);

static_assert(PressedButtonWidth == 86);
static_assert(PressedButtonHeight == 156);

} // namespace kelvora
