/*
 * Computes where the experiment's controls go from the window size and the sizes passed in, as
 * plain arithmetic with no state. The fixation point and the circle are centred, the two buttons
 * stand either side of the vertical centre line, and the table and the about text take what is
 * left of the window.
 */
#include "experiment/ExperimentLayout.h"

#include <algorithm>

namespace kelvora {

namespace {

constexpr std::int32_t ButtonGapFromCentreLine = 30;
constexpr std::int32_t ButtonGapFromBottom = 70;
constexpr std::int32_t GapBelowTable = 70;
constexpr std::int32_t AboutMargin = 20;

Place Centred(std::int32_t windowWidth, std::int32_t windowHeight, Extent size) {
    return {(windowWidth - size.Width) / 2, (windowHeight - size.Height) / 2};
}

Point CenterOf(Place place, Extent size) {
    return {place.Left + size.Width / 2, place.Top + size.Height / 2};
}

} // namespace

std::int32_t InstructionsWidth(std::int32_t panelWidth, std::int32_t instructionsLeft) {
    // A panel 800 wide with the text at 40 gives 720; one 60 wide would give -20, hence the floor
    // of 0.
    return std::max(std::int32_t{0}, panelWidth - 2 * instructionsLeft);
}

ExperimentLayout ComputeExperimentLayout(const LayoutInput& input) {
    const std::int32_t width = input.WindowWidth;
    const std::int32_t height = input.WindowHeight;
    ExperimentLayout layout;
    layout.FixationPoint = Centred(width, height, input.FixationPoint);
    layout.Circle = Centred(width, height, input.Circle);
    // With a window 800 wide and a button 100 wide, the left button spans 270 to 370 and the right
    // one begins at 430.
    layout.LeftButton.Left = width / 2 - ButtonGapFromCentreLine - input.LeftButton.Width;
    layout.RightButton.Left = width / 2 + ButtonGapFromCentreLine;
    layout.LeftButton.Top = height - input.LeftButton.Height - ButtonGapFromBottom;
    layout.RightButton.Top = height - input.RightButton.Height - ButtonGapFromBottom;
    layout.LeftButtonCenter = CenterOf(layout.LeftButton, input.LeftButton);
    layout.RightButtonCenter = CenterOf(layout.RightButton, input.RightButton);
    layout.DataStringGridHeight = height - input.DataStringGrid.Top - GapBelowTable;
    layout.AboutMemo = {width - input.DataStringGrid.Left - AboutMargin,
                        height - input.DataStringGrid.Top - AboutMargin};
    return layout;
}

} // namespace kelvora
