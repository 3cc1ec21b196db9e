#pragma once

#include <cstdint>

#include "experiment/Geometry.h"

namespace kelvora {

// What the layout reads: the window size and the controls' sizes at the moment of the resize
// (a held virtual button has its pressed size).
struct LayoutInput {
    std::int32_t WindowWidth = 0;
    std::int32_t WindowHeight = 0;
    Extent FixationPoint;
    Extent Circle;
    Extent LeftButton;
    Extent RightButton;
    Place DataStringGrid;
};

struct ExperimentLayout {
    Place FixationPoint;
    Place Circle;
    Place LeftButton;
    Place RightButton;
    Point LeftButtonCenter;
    Point RightButtonCenter;
    std::int32_t DataStringGridHeight = 0;
    Extent AboutMemo;
};

// The widest the instructions may be on a panel of that width: they keep their distance from the
// panel's left edge on the right too, so that no word runs off the screen.
std::int32_t InstructionsWidth(std::int32_t panelWidth, std::int32_t instructionsLeft);

// Centred on the window's size, not the panel's. Division truncates toward zero, so windows
// smaller than a control give negative positions rounded toward zero.
ExperimentLayout ComputeExperimentLayout(const LayoutInput& input);

} // namespace kelvora
