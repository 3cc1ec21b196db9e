/*
 * Turns the bytes of a text file into a string and back, guided by the byte-order mark. DecodeText
 * picks the encoding from the first bytes and strips the mark; EncodeText puts the mark of the
 * given encoding back in front. Only UTF-16 is converted, one code point at a time: its units are
 * joined and stored as UTF-8 on reading, and split again on writing.
 */
#include "settings/TextEncoding.h"

#include <cstdint>

namespace kelvora {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LeBom = "\xFF\xFE";
constexpr std::string_view Utf16BeBom = "\xFE\xFF";
constexpr char32_t ReplacementCharacter = 0xFFFD;

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        // U+20AC becomes E2 82 AC. Surrogate values also take this branch unfiltered, which is how
        // DecodeUtf16 keeps an unpaired one.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendUtf16(std::string& out, char32_t code, bool bigEndian) {
    const auto appendUnit = [&out, bigEndian](std::uint32_t unit) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    if (code >= 0x10000) {
        // U+1F600 leaves the offset F600: its upper ten bits, 3D, give D83D and its lower ten
        // bits, 200, give DE00. An unpaired surrogate is below 0x10000 and goes out as the single
        // unit it was.
        const std::uint32_t offset = code - 0x10000;
        appendUnit(0xD800 | (offset >> 10));
        appendUnit(0xDC00 | (offset & 0x3FF));
    } else {
        appendUnit(code);
    }
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    // Reads two bytes, so the caller must first check that index + 1 is still inside.
    const auto unitAt = [bytes, bigEndian](std::size_t index) {
        const auto first = static_cast<unsigned char>(bytes[index]);
        const auto second = static_cast<unsigned char>(bytes[index + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string text;
    text.reserve(bytes.size());
    std::size_t index = 0;
    while (index + 1 < bytes.size()) {
        char32_t code = unitAt(index);
        index += 2;
        const bool highSurrogate = code >= 0xD800 && code <= 0xDBFF;
        // D83D followed by DE00 joins to U+1F600. The second unit is consumed only when it is a
        // low surrogate; otherwise the next pass reads it as a character of its own.
        if (highSurrogate && index + 1 < bytes.size()) {
            const char32_t next = unitAt(index);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
                index += 2;
            }
        }
        AppendUtf8(text, code);
    }
    if (index < bytes.size()) {
        AppendUtf8(text, ReplacementCharacter);
    }
    return text;
}

// Reads one code point of (generalised) UTF-8 at index and moves past it; a byte that starts no
// valid sequence reads as U+FFFD on its own.
char32_t NextCodePoint(std::string_view text, std::size_t& index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    }
    // Length 0 means a stray follower byte or a lead from F8 up. A sequence cut off by the end of
    // the text also gives up just its first byte, so index never passes the end.
    if (length == 0 || index + length > text.size()) {
        ++index;
        return ReplacementCharacter;
    }
    for (std::size_t offset = 1; offset < length; ++offset) {
        const auto follower = static_cast<unsigned char>(text[index + offset]);
        if ((follower & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a good character after it is not swallowed: C3 41
            // gives U+FFFD and then the letter A.
            ++index;
            return ReplacementCharacter;
        }
        code = (code << 6) | (follower & 0x3F);
    }
    index += length;
    // Four bytes can carry more than surrogate pairs can express: F4 90 80 80 is 110000 and
    // becomes one U+FFFD for the whole sequence.
    return code > 0x10FFFF ? ReplacementCharacter : code;
}

std::string EncodeUtf16(std::string_view text, bool bigEndian) {
    std::string bytes(bigEndian ? Utf16BeBom : Utf16LeBom);
    // Enough for the worst case, ASCII, where each byte becomes two; the other 2 are the mark.
    bytes.reserve(2 * text.size() + 2);
    std::size_t index = 0;
    while (index < text.size()) {
        AppendUtf16(bytes, NextCodePoint(text, index), bigEndian);
    }
    return bytes;
}

} // namespace

DecodedText DecodeText(std::string_view bytes) {
    if (bytes.starts_with(Utf8Bom)) {
        return {TextEncoding::Utf8WithBom, std::string(bytes.substr(Utf8Bom.size()))};
    }
    if (bytes.starts_with(Utf16LeBom)) {
        return {TextEncoding::Utf16LeWithBom, DecodeUtf16(bytes.substr(2), false)};
    }
    if (bytes.starts_with(Utf16BeBom)) {
        return {TextEncoding::Utf16BeWithBom, DecodeUtf16(bytes.substr(2), true)};
    }
    return {TextEncoding::Plain, std::string(bytes)};
}

std::string EncodeText(std::string_view text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8WithBom:
        return std::string(Utf8Bom) + std::string(text);
    case TextEncoding::Utf16LeWithBom:
        return EncodeUtf16(text, false);
    case TextEncoding::Utf16BeWithBom:
        return EncodeUtf16(text, true);
    case TextEncoding::Plain:
        break;
    }
    return std::string(text);
}

} // namespace kelvora
