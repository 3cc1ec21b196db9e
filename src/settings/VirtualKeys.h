#pragma once

namespace kelvora::VirtualKeys {

// Windows virtual-key codes, the numbers the Options page's key filter works on; the window turns
// Qt's keys into them.
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
// The digit row, 0 to 9 in a row; the letters A to Z likewise.
inline constexpr int Digit0 = 48;
inline constexpr int Digit9 = 57;
inline constexpr int LetterA = 65;
// The keypad's digits with Num Lock on, 0 to 9 in a row.
inline constexpr int Keypad0 = 96;
inline constexpr int Keypad9 = 105;

} // namespace kelvora::VirtualKeys
