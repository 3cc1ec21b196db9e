/*
 * Cuts regions out of screen images and encodes images as PNG files without a compression library.
 * WritePng lays the pixels out as raw rows, StoredZlib wraps those in a zlib stream, and
 * AppendChunk frames each part with its length and CRC. The whole file is assembled in memory
 * before a single write.
 */
#include "Image.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

namespace kelvora::e2e {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each entry is one byte's value after eight reflected shift steps, built once on first use. Entry
// 128 shifts down to 1 in seven steps, and the eighth leaves 0xEDB88320.
const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> result{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1U) : c >> 1U;
            }
            result[n] = c;
        }
        return result;
    }();
    return table;
}

std::uint32_t Crc32(const Bytes& bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const std::uint8_t byte : bytes) {
        crc = CrcTable()[(crc ^ byte) & 0xFFU] ^ (crc >> 8U);
    }
    return crc ^ 0xFFFFFFFFU;
}

// Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half. A single byte
// 5 gives a = 6 and b = 6, hence 0x00060006.
std::uint32_t Adler32(const Bytes& bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : bytes) {
        a = (a + byte) % 65521U;
        b = (b + a) % 65521U;
    }
    return (b << 16U) | a;
}

void AppendBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> static_cast<unsigned>(shift)));
    }
}

// The length counts the data alone, while the CRC also covers the type, so even an empty chunk
// carries a nonempty checksum input.
void AppendChunk(Bytes& out, const std::string& type, const Bytes& data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    AppendBigEndian(out, Crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes StoredZlib(const Bytes& raw) {
    constexpr std::size_t maxBlock = 65535;
    Bytes out{0x78, 0x01};
    std::size_t offset = 0;
    // The body runs at least once, so empty input still yields a final block. 70000 bytes become a
    // block of 65535 with flag 0 and one of 4465 with flag 1.
    do {
        const std::size_t length = std::min(maxBlock, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        // Length and its complement go low byte first, unlike the big-endian checksum at the end:
        // 4465 (0x1171) is stored as 71 11 8E EE.
        const auto len16 = static_cast<std::uint16_t>(length);
        out.push_back(static_cast<std::uint8_t>(len16 & 0xFFU));
        out.push_back(static_cast<std::uint8_t>(len16 >> 8U));
        out.push_back(static_cast<std::uint8_t>(~len16 & 0xFFU));
        out.push_back(static_cast<std::uint8_t>((~len16 >> 8U) & 0xFFU));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                   raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    AppendBigEndian(out, Adler32(raw));
    return out;
}

} // namespace

Image Crop(const Image& image, const Rect& region) {
    const int left = std::clamp(region.x, 0, image.width);
    const int top = std::clamp(region.y, 0, image.height);
    // Using left as the lower bound keeps the width from going negative: in an image 100 wide, x =
    // 120 gives left = right = 100, an empty part.
    const int right = std::clamp(region.x + region.width, left, image.width);
    const int bottom = std::clamp(region.y + region.height, top, image.height);
    Image part{right - left, bottom - top, {}};
    part.pixels.reserve(static_cast<std::size_t>(part.width) *
                        static_cast<std::size_t>(part.height));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            part.pixels.push_back(image.At(x, y));
        }
    }
    return part;
}

bool WritePng(const Image& image, const std::filesystem::path& path) {
    Bytes raw;
    raw.reserve(static_cast<std::size_t>(image.height) * (1 + 3 * image.width));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0); // filter type none
        for (int x = 0; x < image.width; ++x) {
            const Rgb& pixel = image.At(x, y);
            raw.insert(raw.end(), {pixel.red, pixel.green, pixel.blue});
        }
    }
    Bytes header;
    AppendBigEndian(header, static_cast<std::uint32_t>(image.width));
    AppendBigEndian(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace

    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(file, "IHDR", header);
    AppendChunk(file, "IDAT", StoredZlib(raw));
    AppendChunk(file, "IEND", {});

    std::ofstream stream(path, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(file.data()),
                 static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(stream);
}

} // namespace kelvora::e2e
