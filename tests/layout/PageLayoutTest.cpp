#include "layout/PageLayout.h"

#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {

std::ostream& operator<<(std::ostream& out, const ControlBox& box) {
    return out << "(" << box.Left << ", " << box.Top << ", " << box.Width << " x " << box.Height
               << ")";
}

namespace {

// A control that needs exactly its design size.
ControlToPlace AsDesigned(ControlBox design) {
    return {design, design.Width, design.Height};
}

ControlToPlace Needing(ControlBox design, std::int32_t width, std::int32_t height) {
    return {design, width, height};
}

struct PlacementCase {
    const char* Name;
    std::vector<ControlToPlace> Controls;
    std::vector<ControlBox> Expected;
};

TEST(PageLayout, PlacesControlsAtTheirCornersAndMovesOnlyWhatAGrownNeighbourReaches) {
    const std::vector<PlacementCase> cases{
        {"nothing grows: the design stays",
         {AsDesigned({3, 8, 380, 15}), AsDesigned({3, 32, 26, 15}), AsDesigned({3, 48, 65, 23}),
          AsDesigned({80, 56, 16, 15})},
         {{3, 8, 380, 15}, {3, 32, 26, 15}, {3, 48, 65, 23}, {80, 56, 16, 15}}},
        {"wider and narrower texts keep their corners",
         {Needing({3, 8, 380, 15}, 437, 14), Needing({128, 32, 11, 15}, 9, 14)},
         {{3, 8, 437, 14}, {128, 32, 9, 14}}},
        // The label ends 2 pixels below the top of the control under it in the design.
        {"a label reaching into the control below it pushes it down, without a gap",
         {Needing({9, 256, 76, 15}, 86, 14), AsDesigned({9, 269, 185, 163})},
         {{9, 256, 86, 14}, {9, 270, 185, 163}}},
        // The edit keeps the label's 1-pixel design distance; every control starting lower
        // moves down as far, also one no grown control reaches.
        {"a row moved down takes the rows below it along",
         {Needing({3, 32, 26, 15}, 38, 19), AsDesigned({3, 48, 65, 23}),
          AsDesigned({128, 48, 65, 23}), Needing({80, 56, 16, 15}, 24, 19),
          AsDesigned({300, 400, 10, 10})},
         {{3, 32, 38, 19},
          {3, 52, 65, 23},
          {128, 52, 65, 23},
          {80, 60, 24, 19},
          {300, 404, 10, 10}}},
        {"a control on the right of a grown one in its row moves right, and its own right "
         "neighbour with it",
         {Needing({0, 0, 50, 20}, 90, 20), AsDesigned({60, 0, 30, 20}),
          AsDesigned({100, 5, 30, 10})},
         {{0, 0, 90, 20}, {96, 0, 30, 20}, {132, 5, 30, 10}}},
        // The control below the widened one stays clear of it, and lies in another row than
        // the control on its left.
        {"a grown control that reaches no neighbour moves nothing",
         {Needing({0, 0, 50, 15}, 70, 15), AsDesigned({80, 0, 20, 15}),
          AsDesigned({60, 20, 20, 15})},
         {{0, 0, 70, 15}, {80, 0, 20, 15}, {60, 20, 20, 15}}},
        // Check boxes one pixel taller than designed, still clear of the next row.
        {"a taller control that ends above the next one moves nothing",
         {Needing({3, 152, 236, 19}, 278, 20), Needing({2, 176, 112, 19}, 132, 20)},
         {{3, 152, 278, 20}, {2, 176, 132, 20}}},
        {"a control moved right that now lies over one below it pushes that one down",
         {Needing({0, 0, 40, 10}, 60, 10), Needing({40, 0, 20, 10}, 20, 14),
          AsDesigned({70, 12, 20, 10})},
         {{0, 0, 60, 10}, {60, 0, 20, 14}, {70, 16, 20, 10}}},
        {"the boxes come back in the order given, whatever the design order",
         {AsDesigned({9, 269, 185, 163}), Needing({3, 228, 166, 19}, 200, 30),
          Needing({9, 256, 76, 15}, 86, 14)},
         {{9, 278, 185, 163}, {3, 228, 200, 30}, {9, 264, 86, 14}}},
    };
    for (const PlacementCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        EXPECT_EQ(PlaceControls(testCase.Controls), testCase.Expected);
    }
}

// A text that wraps: one line of 10 pixels per 100 of text, as many lines as the width needs.
ControlToPlace Wrapping(ControlBox design, std::int32_t oneLineWidth, std::int32_t narrowest) {
    return {design, oneLineWidth, 10, narrowest, [oneLineWidth](std::int32_t width) {
                return 10 * ((oneLineWidth + width - 1) / width);
            }};
}

struct PageEdgeCase {
    const char* Name;
    std::int32_t PageWidth;
    std::vector<ControlToPlace> Controls;
    std::vector<ControlBox> Expected;
};

TEST(PageLayout, AControlThatCanGiveWayEndsBeforeThePageEdge) {
    const std::vector<PageEdgeCase> cases{
        {"a text that fits keeps its one line",
         700,
         {Wrapping({300, 150, 100, 10}, 300, 60)},
         {{300, 150, 300, 10}}},
        {"a text that would pass the edge wraps there, and pushes the row below down",
         506,
         {Wrapping({300, 150, 100, 10}, 300, 60), AsDesigned({300, 165, 50, 10})},
         {{300, 150, 200, 20}, {300, 175, 50, 10}}},
        // Moved right by a grown neighbour, it has less room left.
        {"the room is what a grown left neighbour leaves",
         506,
         {Needing({300, 150, 100, 10}, 140, 10), Wrapping({410, 150, 50, 10}, 200, 20)},
         {{300, 150, 140, 10}, {446, 150, 54, 40}}},
        {"never narrower than it can go: a page too small for it is passed",
         330,
         {Wrapping({300, 150, 100, 10}, 300, 60)},
         {{300, 150, 60, 50}}},
        {"a control that cannot give way keeps its width past the edge",
         330,
         {Needing({300, 150, 100, 10}, 300, 10)},
         {{300, 150, 300, 10}}},
    };
    for (const PageEdgeCase& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        EXPECT_EQ(PlaceControls(testCase.Controls, testCase.PageWidth), testCase.Expected);
    }
}

TEST(PageLayout, NoControlsNoBoxes) {
    EXPECT_TRUE(PlaceControls({}).empty());
}

} // namespace
} // namespace kelvora
