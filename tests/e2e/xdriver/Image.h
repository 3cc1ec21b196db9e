#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kelvora::e2e {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool IsBlack() const { return red == 0 && green == 0 && blue == 0; }
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A screen region read from the X server, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    const Rgb& At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The part of the image inside the region, clipped to the image.
Image Crop(const Image& image, const Rect& region);

// Writes an uncompressed PNG, enough for failure diagnostics without extra libraries.
bool WritePng(const Image& image, const std::filesystem::path& path);

} // namespace kelvora::e2e
