#pragma once

#include <cstdint>

namespace kelvora {

// Pixel values of the experiment screen, in the panel's coordinates.
struct Point {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A control's top-left corner.
struct Place {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

struct Extent {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

} // namespace kelvora
