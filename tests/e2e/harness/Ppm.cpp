/*
 * Reads the text header field by field, then the samples as raw bytes, three to a pixel. Anything
 * unexpected on the way, including a file that ends early, gives no image instead of a partial
 * one.
 */
#include "Ppm.h"

#include <fstream>
#include <string>

namespace kelvora::e2e {
namespace {

// Skips white space and comment lines between the header's fields.
bool SkipSeparators(std::istream& in) {
    while (in) {
        // Only peeks, so the first character of the next field is left for the caller to read.
        const int next = in.peek();
        if (next == '#') {
            std::string comment;
            std::getline(in, comment);
        } else if (next == ' ' || next == '\n' || next == '\r' || next == '\t') {
            in.get();
        } else {
            return next != std::char_traits<char>::eof();
        }
    }
    return false;
}

} // namespace

std::optional<Image> ReadPpm(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    // A file that could not be opened leaves magic empty and ends here too.
    if (magic != "P6") {
        return std::nullopt;
    }
    Image image;
    int maximum = 0;
    if (!SkipSeparators(in) || !(in >> image.width) || !SkipSeparators(in) ||
        !(in >> image.height) || !SkipSeparators(in) || !(in >> maximum) || maximum != 255 ||
        image.width <= 0 || image.height <= 0) {
        return std::nullopt;
    }
    in.get(); // the one white space character before the samples
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than a 32-bit int holds.
    const auto count =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    image.pixels.resize(count);
    for (Rgb& pixel : image.pixels) {
        char sample[3];
        if (!in.read(sample, 3)) {
            return std::nullopt;
        }
        pixel = {static_cast<std::uint8_t>(sample[0]), static_cast<std::uint8_t>(sample[1]),
                 static_cast<std::uint8_t>(sample[2])};
    }
    return image;
}

} // namespace kelvora::e2e
