/*
 * Turns colour text into a 32-bit colour number and back through one fixed table of names. Reading
 * tries the names first and hands other text to ParseIntegerText; writing searches the same table
 * by value and falls back to hexadecimal. RGB colours fill 0 to 16777215, while system colours are
 * negative and clNone and clDefault lie above that range, so code that needs a real RGB colour has
 * to filter the result, as StimulusColorFromText does.
 */
#include "settings/ColorText.h"

#include <algorithm>
#include <array>

#include "settings/IntegerText.h"

namespace kelvora {

namespace {

struct NamedColor {
    std::string_view Name;
    std::int32_t Value;
};

// Red is the lowest byte, so hexadecimal text reads blue, green, red: Rgb(166, 202, 240) is
// 15780518, or $00F0CAA6. A part above 255 would spill into the next one.
constexpr std::int32_t Rgb(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return red + 256 * green + 65536 * blue;
}

// System colours stand for an index into the system's palette, marked by the top bit.
constexpr std::int32_t SystemColor(std::int32_t index) {
    // The bit is set in unsigned arithmetic and then converted, which makes each system colour
    // negative: index 5 gives -2147483643.
    return static_cast<std::int32_t>(0x80000000u | static_cast<std::uint32_t>(index));
}

// The size must match the number of rows: an unfilled row would have an empty name and the value
// 0, and empty text would then read as black.
constexpr std::array<NamedColor, 52> ColorNames{{
    {"clBlack", Rgb(0, 0, 0)},
    {"clMaroon", Rgb(128, 0, 0)},
    {"clGreen", Rgb(0, 128, 0)},
    {"clOlive", Rgb(128, 128, 0)},
    {"clNavy", Rgb(0, 0, 128)},
    {"clPurple", Rgb(128, 0, 128)},
    {"clTeal", Rgb(0, 128, 128)},
    {"clGray", Rgb(128, 128, 128)},
    {"clSilver", Rgb(192, 192, 192)},
    {"clRed", Rgb(255, 0, 0)},
    {"clLime", Rgb(0, 255, 0)},
    {"clYellow", Rgb(255, 255, 0)},
    {"clBlue", Rgb(0, 0, 255)},
    {"clFuchsia", Rgb(255, 0, 255)},
    {"clAqua", Rgb(0, 255, 255)},
    {"clWhite", Rgb(255, 255, 255)},
    {"clMoneyGreen", Rgb(192, 220, 192)},
    {"clSkyBlue", Rgb(166, 202, 240)},
    {"clCream", Rgb(255, 251, 240)},
    {"clMedGray", Rgb(160, 160, 164)},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", SystemColor(0)},
    {"clBackground", SystemColor(1)},
    {"clActiveCaption", SystemColor(2)},
    {"clInactiveCaption", SystemColor(3)},
    {"clMenu", SystemColor(4)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clMenuText", SystemColor(7)},
    {"clWindowText", SystemColor(8)},
    {"clCaptionText", SystemColor(9)},
    {"clActiveBorder", SystemColor(10)},
    {"clInactiveBorder", SystemColor(11)},
    {"clAppWorkspace", SystemColor(12)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},
    {"clGrayText", SystemColor(17)},
    {"clBtnText", SystemColor(18)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clBtnHighlight", SystemColor(20)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clInfoText", SystemColor(23)},
    {"clInfoBk", SystemColor(24)},
    {"clHotLight", SystemColor(26)},
    {"clGradientActiveCaption", SystemColor(27)},
    {"clGradientInactiveCaption", SystemColor(28)},
    {"clMenuHighlight", SystemColor(29)},
    {"clMenuBar", SystemColor(30)},
}};

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::optional<std::int32_t> TextToColor(std::string_view text) {
    const auto named = std::ranges::find_if(ColorNames, [text](const NamedColor& color) {
        return std::ranges::equal(color.Name, text, {}, AsciiLower, AsciiLower);
    });
    if (named != ColorNames.end()) {
        return named->Value;
    }
    return ParseIntegerText(text);
}

std::string ColorToText(std::int32_t color) {
    const auto named = std::ranges::find(ColorNames, color, &NamedColor::Value);
    if (named != ColorNames.end()) {
        return std::string(named->Name);
    }
    std::string text = "$00000000";
    const auto bits = static_cast<std::uint32_t>(color);
    // Fills the digits from the right, four bits at a time: index 0 sets text[8] from the lowest
    // bits and index 7 sets text[1], leaving the "$" alone.
    for (std::size_t index = 0; index < 8; ++index) {
        text[8 - index] = "0123456789ABCDEF"[(bits >> (4 * index)) & 0xF];
    }
    return text;
}

bool IsRgbColor(std::int32_t color) {
    return color >= 0 && color <= WhiteColor;
}

std::int32_t StimulusColorFromText(std::string_view text) {
    const std::optional<std::int32_t> color = TextToColor(text);
    // Text that does not parse and text that parses to a value outside the RGB range both end as
    // white: "clBtnFace" is a known name, but its value is negative.
    return color && IsRgbColor(*color) ? *color : WhiteColor;
}

} // namespace kelvora
