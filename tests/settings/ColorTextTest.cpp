/*
 * Checks the conversion between colour numbers and their text in both directions, and the stricter
 * reading used for the stimulus colour. Text may be a name in any case, a decimal number or
 * hexadecimal digits after a dollar sign. Unknown names give no value, while the stimulus reading
 * falls back to white.
 */
#include "settings/ColorText.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(ColorText, NamesAndNumbersGiveTheirValues) {
    EXPECT_EQ(TextToColor("clRed"), 255);
    EXPECT_EQ(TextToColor("CLRED"), 255);
    // Red is the lowest byte, then green, then blue. So $000080FF has red 255 and green 128: 255 +
    // 256 * 128 = 33023.
    EXPECT_EQ(TextToColor("clSkyBlue"), 166 + 256 * 202 + 65536 * 240);
    EXPECT_EQ(TextToColor("clMedGray"), 160 + 256 * 160 + 65536 * 164);
    EXPECT_EQ(TextToColor("255"), 255);
    EXPECT_EQ(TextToColor("$000080FF"), 33023);
    EXPECT_EQ(TextToColor("clNoSuchColor"), std::nullopt);
    // Names outside the RGB range are still names.
    EXPECT_TRUE(TextToColor("clNone").has_value());
    EXPECT_TRUE(TextToColor("clBtnFace").has_value());
    EXPECT_FALSE(IsRgbColor(*TextToColor("clDefault")));
    EXPECT_FALSE(IsRgbColor(*TextToColor("clMenuBar")));
}

TEST(ColorText, TextIsTheNameOrEightHexDigits) {
    EXPECT_EQ(ColorToText(16777215), "clWhite");
    EXPECT_EQ(ColorToText(0), "clBlack");
    EXPECT_EQ(ColorToText(255), "clRed");
    EXPECT_EQ(ColorToText(33023), "$000080FF");
    EXPECT_EQ(ColorToText(0x00ABCDEF), "$00ABCDEF");
    EXPECT_EQ(ColorToText(*TextToColor("clNone")), "clNone");
    EXPECT_EQ(ColorToText(*TextToColor("clInfoBk")), "clInfoBk");
    // A negative number is written as its 32-bit two's complement pattern.
    EXPECT_EQ(ColorToText(-2), "$FFFFFFFE");
}

TEST(ColorText, EveryNameReadsBackFromItsText) {
    for (const std::string_view name :
         {"clBlack",  "clMaroon",     "clGreen",     "clOlive",    "clNavy",
          "clPurple", "clTeal",       "clGray",      "clSilver",   "clRed",
          "clLime",   "clYellow",     "clBlue",      "clFuchsia",  "clAqua",
          "clWhite",  "clMoneyGreen", "clSkyBlue",   "clCream",    "clMedGray",
          "clNone",   "clDefault",    "clScrollBar", "clHotLight", "clMenuBar"}) {
        const std::optional<std::int32_t> color = TextToColor(name);
        // Stops before an empty optional is read below, and names the colour that failed.
        ASSERT_TRUE(color.has_value()) << name;
        EXPECT_EQ(ColorToText(*color), name);
    }
}

TEST(ColorText, StimulusColorIsWhiteForAnythingButAnRgbColor) {
    EXPECT_EQ(StimulusColorFromText("clRed"), 255);
    // Zero is black, a proper colour, so it must not be taken for a failed reading.
    EXPECT_EQ(StimulusColorFromText("0"), 0);
    EXPECT_EQ(StimulusColorFromText("16777215"), 16777215);
    // 16777216 is one above the highest RGB value, 16777215. The named colours here are known but
    // lie outside the range, so they become white just like text that cannot be read.
    for (const std::string_view text :
         {"", "blue", "clNone", "clDefault", "clBtnFace", "16777216", "-1", "$80000005"}) {
        EXPECT_EQ(StimulusColorFromText(text), WhiteColor) << text;
    }
}

} // namespace
} // namespace kelvora
