#include "table/TextForms.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(NumberText, DecimalDigitsWithSignOnly) {
    const std::vector<std::pair<std::int32_t, std::string>> cases{
        {0, "0"},
        {1, "1"},
        {1000, "1000"},
        {-42, "-42"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(NumberText(value), expected) << value;
    }
}

struct TimeTextCase {
    double ms;
    std::string separator;
    std::string expected;
};

TEST(TimeText, GeneralFormatWithRegionalSeparator) {
    const std::vector<TimeTextCase> cases{
        {0.0, ".", "0"},
        {0.0, ",", "0"},
        {253.123, ".", "253.123"},
        {253.123, ",", "253,123"},
        {120.5, ".", "120.5"},
        {120.5, ",", "120,5"},
        {1000.0, ",", "1000"},
        {300.0, ".", "300"},
        {0.25, ",", "0,25"},
        {0.001, ".", "0.001"},
        {999999.999, ".", "999999.999"},
        // A time rounded to microseconds in binary lies a hair off; 15 digits hide that.
        {253124 * 1e-3, ".", "253.124"},
        {0.1 + 0.2, ".", "0.3"},
        // A separator of more than one byte in UTF-8 (Arabic decimal separator).
        {0.25, "\xd9\xab",
         "0\xd9\xab"
         "25"},
        {-1.5, ",", "-1,5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeText(c.ms, c.separator), c.expected) << c.ms << " with " << c.separator;
    }
}

} // namespace
} // namespace kelvora
