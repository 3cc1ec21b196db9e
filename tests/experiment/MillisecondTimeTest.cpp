/*
 * Checks that a time in seconds becomes milliseconds rounded to whole microseconds, halves going
 * to the even neighbour, and that the result prints without stray digits. The table gives exact
 * nanoseconds, which are converted to seconds as a double before the call.
 */
#include "experiment/MillisecondTime.h"

#include <chrono>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "table/TextForms.h"

namespace kelvora {
namespace {

// The tie flag marks rows exactly between two microseconds: 1500 ns rounds up to 0.002 ms and 2500
// ns down to the same value.
struct RoundingCase {
    std::chrono::nanoseconds elapsed;
    double expectedMs;
    bool tie;
};

double Seconds(std::chrono::nanoseconds elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

TEST(MillisecondTime, RoundsToMicrosecondsWithTiesToEven) {
    using std::chrono::nanoseconds;
    const std::vector<RoundingCase> cases{
        {nanoseconds(0), 0.0, false},
        {nanoseconds(400), 0.0, false},
        {nanoseconds(600), 0.001, false},
        {nanoseconds(500), 0.0, true},
        {nanoseconds(1500), 0.002, true},
        {nanoseconds(2500), 0.002, true},
        {nanoseconds(3500), 0.004, true},
        {nanoseconds(120'000'500), 120.0, true},
        {nanoseconds(253'123'500), 253.124, true},
        {nanoseconds(999'999'500), 1000.0, true},
        {nanoseconds(253'123'456), 253.123, false},
    };
    for (const auto& c : cases) {
        const double seconds = Seconds(c.elapsed);
        if (c.tie) {
            // The row only proves the tie rule if the scaled value is exactly halfway.
            const double scaled = seconds * 1000.0 / 1e-3;
            ASSERT_EQ(scaled - std::floor(scaled), 0.5) << c.elapsed.count();
        }
        // A microsecond multiple in milliseconds is seldom exact in binary, so the comparison
        // allows a few units in the last place.
        EXPECT_DOUBLE_EQ(MillisecondTime(seconds), c.expectedMs) << c.elapsed.count();
    }
}

TEST(MillisecondTime, TextHidesTheBinaryRemainder) {
    EXPECT_EQ(TimeText(MillisecondTime(0.2531234567), "."), "253.123");
    EXPECT_EQ(TimeText(MillisecondTime(0.1205), ","), "120,5");
    EXPECT_EQ(TimeText(MillisecondTime(1.0), "."), "1000");
}

} // namespace
} // namespace kelvora
