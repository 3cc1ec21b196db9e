/*
 * Feeds texts to the integer parser and compares the result with a 32-bit number or with nothing.
 * One table lists the accepted notations, a second the texts that must be refused, and both run
 * through the same test. The variant for edit fields is tested apart, as it differs only in what
 * it allows in front of the number.
 */
#include "settings/IntegerText.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

struct IntegerRow {
    std::string_view Text;
    std::optional<std::int32_t> Expected;
};

class IntegerText : public testing::TestWithParam<IntegerRow> {};

TEST_P(IntegerText, ReadsTheIntegerForms) {
    EXPECT_EQ(ParseIntegerText(GetParam().Text), GetParam().Expected) << GetParam().Text;
}

// An optional sign comes before the base prefix. Binary %101 is 4 + 1 = 5, octal &17 is 8 + 7 =
// 15, and a leading zero does not mean octal: 031 is 31.
INSTANTIATE_TEST_SUITE_P(
    Forms, IntegerText,
    testing::Values(IntegerRow{"0", 0}, IntegerRow{"031", 31}, IntegerRow{"+31", 31},
                    IntegerRow{"-31", -31}, IntegerRow{"$1F", 31}, IntegerRow{"$1f", 31},
                    IntegerRow{"x1F", 31}, IntegerRow{"X1f", 31}, IntegerRow{"0x1F", 31},
                    IntegerRow{"0X1F", 31}, IntegerRow{"-$1F", -31}, IntegerRow{"+0x1F", 31},
                    IntegerRow{"%101", 5}, IntegerRow{"-%101", -5}, IntegerRow{"&17", 15},
                    IntegerRow{"$000080FF", 33023}, IntegerRow{"2147483647", 2147483647},
                    IntegerRow{"-2147483648", INT32_MIN}, IntegerRow{"$7FFFFFFF", 2147483647},
                    IntegerRow{"-$80000000", INT32_MIN}));

// Numbers outside 32 signed bits are refused, not wrapped: 4294967297 would otherwise become 1 and
// $FFFFFFFF would become -1. The sign counts in this, so $80000000 fails while -$80000000 passes
// above.
INSTANTIATE_TEST_SUITE_P(
    NotParsed, IntegerText,
    testing::Values(IntegerRow{"", {}}, IntegerRow{"-", {}}, IntegerRow{"$", {}},
                    IntegerRow{"0x", {}}, IntegerRow{"%", {}}, IntegerRow{"&", {}},
                    IntegerRow{" 1", {}}, IntegerRow{"1 ", {}}, IntegerRow{"1.5", {}},
                    IntegerRow{"1e3", {}}, IntegerRow{"12a", {}}, IntegerRow{"%102", {}},
                    IntegerRow{"&8", {}}, IntegerRow{"--1", {}}, IntegerRow{"+-1", {}},
                    IntegerRow{"$-1", {}}, IntegerRow{"$0x1F", {}}, IntegerRow{"true", {}},
                    IntegerRow{"2147483648", {}}, IntegerRow{"-2147483649", {}},
                    IntegerRow{"4294967297", {}}, IntegerRow{"$80000000", {}},
                    IntegerRow{"$FFFFFFFF", {}}, IntegerRow{"99999999999999999999999", {}}));

TEST(EditIntegerText, SkipsOnlyBlanksAndTabsInFront) {
    EXPECT_EQ(ParseEditIntegerText(" \t 42"), 42);
    EXPECT_EQ(ParseEditIntegerText("\t$1F"), 31);
    EXPECT_EQ(ParseEditIntegerText("\n42"), std::nullopt);
    EXPECT_EQ(ParseEditIntegerText("42 "), std::nullopt);
    EXPECT_EQ(ParseEditIntegerText(" \t"), std::nullopt);
}

} // namespace
} // namespace kelvora
