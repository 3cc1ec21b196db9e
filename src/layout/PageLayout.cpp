/*
 * Lays out controls in one pass, from top to bottom and then left to right, checking each only
 * against those already placed. Who neighbours whom and the gaps to keep come from the design
 * boxes, while collisions are tested on the placed ones. A box is pushed right, then narrowed,
 * then pushed down, and that order matters because each step works on the position and size the
 * step before it left.
 */
#include "layout/PageLayout.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace kelvora {

namespace {

bool SpansOverlap(std::int32_t start, std::int32_t end, std::int32_t otherStart,
                  std::int32_t otherEnd) {
    // The ends are exclusive: 0 to 10 and 10 to 20 only touch, so they do not overlap.
    return start < otherEnd && otherStart < end;
}

// In its row and wholly on its left in the design.
bool IsLeftNeighbour(const ControlBox& other, const ControlBox& design) {
    return other.Right() <= design.Left &&
           SpansOverlap(other.Top, other.Bottom(), design.Top, design.Bottom());
}

// How far a control stays from a neighbour: its design distance, at most NeighbourGap.
std::int32_t KeptGap(std::int32_t designGap) {
    // A design gap of 20 becomes 6, one of 3 stays 3, and an overlap of -4 becomes 0.
    return std::clamp(designGap, 0, NeighbourGap);
}

// Narrowed to end before the page's right edge where it can give way that far.
void GiveWayAtPageEdge(const ControlToPlace& control, std::int32_t pageWidth, ControlBox& box) {
    // Worked out in 64 bits, since a negative Left would overflow the unbounded page width. On a
    // page 300 wide with Left at 100 the room is 194: a width of 250 shrinks to 194, or to 220 if
    // that is the narrowest.
    const std::int64_t room = std::int64_t{pageWidth} - PageEdgeGap - box.Left;
    if (!control.HeightAtWidth || box.Width <= room) {
        return;
    }
    box.Width = static_cast<std::int32_t>(
        std::max<std::int64_t>(control.NarrowestWidth, std::min<std::int64_t>(room, box.Width)));
    box.Height = control.HeightAtWidth(box.Width);
}

} // namespace

std::vector<ControlBox> PlaceControls(std::span<const ControlToPlace> controls,
                                      std::int32_t pageWidth) {
    std::vector<std::size_t> order(controls.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so controls with the same design corner keep the caller's order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const ControlBox& first = controls[a].Design;
        const ControlBox& second = controls[b].Design;
        return first.Top != second.Top ? first.Top < second.Top : first.Left < second.Left;
    });

    std::vector<ControlBox> placed(controls.size());
    std::vector<std::size_t> done;
    done.reserve(controls.size());
    std::int32_t shiftDown = 0;
    for (const std::size_t index : order) {
        const ControlToPlace& control = controls[index];
        const ControlBox& design = control.Design;
        ControlBox box{design.Left, design.Top + shiftDown, control.Width, control.Height};
        for (const std::size_t other : done) {
            const ControlBox& otherDesign = controls[other].Design;
            if (IsLeftNeighbour(otherDesign, design) && placed[other].Right() > box.Left) {
                box.Left = placed[other].Right() + KeptGap(design.Left - otherDesign.Right());
            }
        }
        GiveWayAtPageEdge(control, pageWidth, box);
        for (const std::size_t other : done) {
            const ControlBox& otherDesign = controls[other].Design;
            if (!IsLeftNeighbour(otherDesign, design) && placed[other].Bottom() > box.Top &&
                SpansOverlap(placed[other].Left, placed[other].Right(), box.Left, box.Right())) {
                box.Top = placed[other].Bottom() + KeptGap(design.Top - otherDesign.Bottom());
            }
        }
        // Never shrinks: a control designed at 40 but placed at 52 makes it 12, and one designed
        // at 70 then starts from 82.
        shiftDown = std::max(shiftDown, box.Top - design.Top);
        placed[index] = box;
        done.push_back(index);
    }
    return placed;
}

} // namespace kelvora
