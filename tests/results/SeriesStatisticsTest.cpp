/*
 * Checks the count, mean, median, standard deviation and extremes of a series against worked
 * tables. Figures that cannot be computed are empty optionals, so a comparison covers both whether
 * a figure exists and its value.
 */
#include "results/SeriesStatistics.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

struct SeriesCase {
    std::string name;
    std::vector<double> values;
    SeriesStatistics expected;
};

// A failed ASSERT leaves this helper only, so an absent value is not read and the caller still
// goes on to the other figures.
void ExpectFigure(const char* figure, const std::optional<double>& actual,
                  const std::optional<double>& expected) {
    SCOPED_TRACE(figure);
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (expected) {
        // Near 1e9 neighbouring doubles are about 1.2e-7 apart, so there this tolerance demands
        // the exact value.
        EXPECT_NEAR(*actual, *expected, 1e-9);
    }
}

// The deviation divides by the count less one: 300 and 200 lie 50 from their mean, the squares add
// up to 5000, and 5000 / 1 has the root 70.71. One value therefore has none.
TEST(DescribeSeries, FiguresFromTables) {
    const std::vector<SeriesCase> cases{
        {"no values", {}, {}},
        {"one value has no spread", {250.5}, {1, 250.5, 250.5, std::nullopt, 250.5, 250.5}},
        {"two values", {300, 200}, {2, 250, 250, 70.71067811865476, 200, 300}},
        {"odd count, unsorted",
         {250.001, 245.123, 240},
         {3, 245.04133333333334, 245.123, 5.001000133306673, 240, 250.001}},
        {"even count, unsorted: mean of the middle two",
         {4, 1, 3, 2},
         {4, 2.5, 2.5, 1.2909944487358056, 1, 4}},
        {"even count with a far outlier",
         {100, 110, 120, 5000},
         {4, 1332.5, 115, 2445.0136332271577, 100, 5000}},
        {"equal values", {180, 180, 180}, {3, 180, 180, 0.0, 180, 180}},
        // Squares of raw times this large would lose the deviations.
        {"large times", {1e9 + 1, 1e9 + 2, 1e9 + 3}, {3, 1e9 + 2, 1e9 + 2, 1.0, 1e9 + 1, 1e9 + 3}},
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SeriesStatistics actual = DescribeSeries(c.values);
        EXPECT_EQ(actual.Count, c.expected.Count);
        ExpectFigure("mean", actual.Mean, c.expected.Mean);
        ExpectFigure("median", actual.Median, c.expected.Median);
        ExpectFigure("standard deviation", actual.StandardDeviation, c.expected.StandardDeviation);
        ExpectFigure("minimum", actual.Minimum, c.expected.Minimum);
        ExpectFigure("maximum", actual.Maximum, c.expected.Maximum);
    }
}

} // namespace
} // namespace kelvora
