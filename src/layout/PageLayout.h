#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kelvora {

// A control's box on its page, in the page's pixels.
struct ControlBox {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    std::int32_t Right() const { return Left + Width; }
    std::int32_t Bottom() const { return Top + Height; }
    friend bool operator==(const ControlBox&, const ControlBox&) = default;
};

// One control of a page: where the design puts it and the size it needs in the font in use.
struct ControlToPlace {
    ControlBox Design;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// The most a control keeps of its design distance from a neighbour that grew into it.
inline constexpr std::int32_t NeighbourGap = 6;

// Gives every control the size it needs at its design corner, then moves a control only where a
// grown neighbour reaches into it: to the right of a neighbour in its row on its left, below a
// control above it, keeping its design distance from that neighbour up to NeighbourGap. A control
// that moves down takes every control starting lower with it, so the rows keep their design
// distances. The boxes come back in the order of the controls.
std::vector<ControlBox> PlaceControls(std::span<const ControlToPlace> controls);

} // namespace kelvora
