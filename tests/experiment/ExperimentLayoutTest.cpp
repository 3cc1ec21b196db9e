/*
 * Checks the arithmetic that places the experiment's controls, working on plain numbers. A table
 * of window and button sizes goes through ComputeExperimentLayout, and each resulting position is
 * compared with the one written out in the table; a second test does the same for the width of the
 * instructions. The stream operators stand outside the anonymous namespace, next to the types they
 * print, so that GoogleTest finds them by argument-dependent lookup and a failed comparison shows
 * coordinates.
 */
#include "experiment/ExperimentLayout.h"

#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {

std::ostream& operator<<(std::ostream& out, const Place& place) {
    return out << "(" << place.Left << ", " << place.Top << ")";
}
std::ostream& operator<<(std::ostream& out, const Point& point) {
    return out << "(" << point.X << ", " << point.Y << ")";
}
std::ostream& operator<<(std::ostream& out, const Extent& extent) {
    return out << extent.Width << " x " << extent.Height;
}

namespace {

constexpr Extent FixationPointSize{10, 10};
constexpr Extent CircleSize{200, 200};
constexpr Extent NormalButton{66, 120};
// A held button grows from its bottom corner nearest the middle: at the design size the left one
// spans 225 to 291 normally and 205 to 291 when held, with its bottom at 386 both times.
constexpr Extent PressedButton{86, 156};
// The results table's place on the Data page.
constexpr Place GridPlace{8, 56};

struct LayoutCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    Extent leftButton;
    Extent rightButton;
    ExperimentLayout expected;
};

TEST(ExperimentLayout, PlacesEveryControl) {
    // Centred controls take half of the leftover space, cut toward zero: at 642 by 456 the
    // fixation point gets ((642 - 10) / 2, (456 - 10) / 2) = (316, 223). The grid's height is the
    // given height less 126, even where that turns negative: 40 - 126 = -86.
    const std::vector<LayoutCase> cases{
        {"design size",
         642,
         456,
         NormalButton,
         NormalButton,
         {{316, 223}, {221, 128}, {225, 266}, {351, 266}, {258, 326}, {384, 326}, 330, {614, 380}}},
        {"1001 x 701",
         1001,
         701,
         NormalButton,
         NormalButton,
         {{495, 345}, {400, 250}, {404, 511}, {530, 511}, {437, 571}, {563, 571}, 575, {973, 625}}},
        // Centres of circle and fixation point both at ((801 - 1) / 2, (601 - 1) / 2).
        {"odd size",
         801,
         601,
         NormalButton,
         NormalButton,
         {{395, 295}, {300, 200}, {304, 411}, {430, 411}, {337, 471}, {463, 471}, 475, {773, 525}}},
        // Smaller than the circle: -149 div 2 is -74, so the circle's centre (26) lies one
        // pixel right of the fixation point's (25).
        {"narrower than the circle",
         51,
         40,
         NormalButton,
         NormalButton,
         {{20, 15}, {-74, -80}, {-71, -150}, {55, -150}, {-38, -90}, {88, -90}, -86, {23, -36}}},
        // A held button is laid out with its pressed size; its centre moves 10 pixels outward
        // and 18 up.
        {"left button held",
         642,
         456,
         PressedButton,
         NormalButton,
         {{316, 223}, {221, 128}, {205, 230}, {351, 266}, {248, 308}, {384, 326}, 330, {614, 380}}},
        {"right button held",
         642,
         456,
         NormalButton,
         PressedButton,
         {{316, 223}, {221, 128}, {225, 266}, {351, 230}, {258, 326}, {394, 308}, 330, {614, 380}}},
    };
    for (const auto& c : cases) {
        const ExperimentLayout layout =
            ComputeExperimentLayout({c.width, c.height, FixationPointSize, CircleSize, c.leftButton,
                                     c.rightButton, GridPlace});
        const ExperimentLayout& e = c.expected;
        EXPECT_EQ(layout.FixationPoint, e.FixationPoint) << c.name;
        EXPECT_EQ(layout.Circle, e.Circle) << c.name;
        EXPECT_EQ(layout.LeftButton, e.LeftButton) << c.name;
        EXPECT_EQ(layout.RightButton, e.RightButton) << c.name;
        EXPECT_EQ(layout.LeftButtonCenter, e.LeftButtonCenter) << c.name;
        EXPECT_EQ(layout.RightButtonCenter, e.RightButtonCenter) << c.name;
        EXPECT_EQ(layout.DataStringGridHeight, e.DataStringGridHeight) << c.name;
        EXPECT_EQ(layout.AboutMemo, e.AboutMemo) << c.name;
    }
}

// The width is the panel's less the left distance on both sides, and stops at zero: 634 - 2 * 17 =
// 600, while 20 - 34 would be -14 and gives 0.
TEST(ExperimentLayout, InstructionsKeepTheirLeftDistanceOnTheRight) {
    const struct {
        std::int32_t panelWidth;
        std::int32_t expected;
    } cases[] = {{634, 600}, {1024, 990}, {34, 0}, {20, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(InstructionsWidth(c.panelWidth, 17), c.expected) << c.panelWidth;
    }
}

} // namespace
} // namespace kelvora
