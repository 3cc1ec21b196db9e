#pragma once

#include <cstdint>
#include <functional>
#include <limits>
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
// A control that can give way (a text that wraps, a row with an edit that can shrink) also says
// how narrow it can go and how tall it is at a width; a control that cannot leaves both unset.
struct ControlToPlace {
    ControlBox Design;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t NarrowestWidth = 0;
    std::function<std::int32_t(std::int32_t width)> HeightAtWidth = {};
};

// The most a control keeps of its design distance from a neighbour that grew into it.
inline constexpr std::int32_t NeighbourGap = 6;
// What a control that gives way keeps clear of the page's right edge.
inline constexpr std::int32_t PageEdgeGap = 6;

// No page edge: every control keeps the width it needs.
inline constexpr std::int32_t UnboundedPageWidth = std::numeric_limits<std::int32_t>::max();

// Gives every control the size it needs at its design corner, then moves a control only where a
// grown neighbour reaches into it: to the right of a neighbour in its row on its left, below a
// control above it, keeping its design distance from that neighbour up to NeighbourGap. A control
// that moves down takes every control starting lower with it, so the rows keep their design
// distances. A control that can give way and would pass the page's right edge is narrowed to end
// PageEdgeGap before it, no narrower than it can go, and takes its height at that width. The
// boxes come back in the order of the controls.
std::vector<ControlBox> PlaceControls(std::span<const ControlToPlace> controls,
                                      std::int32_t pageWidth = UnboundedPageWidth);

} // namespace kelvora
