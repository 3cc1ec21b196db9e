#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// How a text file was stored: its byte-order mark, if any. A file without one is taken byte for
// byte.
enum class TextEncoding { Plain, Utf8WithBom, Utf16LeWithBom, Utf16BeWithBom };

struct DecodedText {
    TextEncoding Encoding = TextEncoding::Plain;
    std::string Text; // UTF-8 for the UTF-16 encodings, the bytes after the mark otherwise
};

// UTF-16 is turned into UTF-8 losslessly: an unpaired surrogate keeps its own three-byte form and
// an odd last byte becomes U+FFFD, so encoding the result again gives back what was read.
DecodedText DecodeText(std::string_view bytes);

std::string EncodeText(std::string_view text, TextEncoding encoding);

} // namespace kelvora
