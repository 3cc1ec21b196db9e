#pragma once

#include <algorithm>
#include <chrono>

#include "Image.h"

namespace kelvora::e2e {

// A few pixels of the disc away from its centre, which the fixation point covers: a look at them
// takes a fraction of a millisecond, so the disc's appearance is known that closely.
inline Rect DiscProbe(const Point& discCentre) {
    constexpr int Offset = 30;
    constexpr int Block = 5;
    return {discCentre.x + Offset, discCentre.y + Offset, Block, Block};
}

// Between two looks at the probe: short enough to keep a sighting's bracket below a millisecond,
// long enough to leave the CPU to the program and its display server.
inline constexpr std::chrono::microseconds DiscLookInterval{500};

inline bool NoneBlack(const Image& image) {
    return std::none_of(image.pixels.begin(), image.pixels.end(),
                        [](const Rgb& pixel) { return pixel.IsBlack(); });
}

} // namespace kelvora::e2e
