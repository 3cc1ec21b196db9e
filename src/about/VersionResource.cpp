/*
 * Reads the product version out of the bytes of a Windows version resource, using no system calls.
 * The resource is a tree of blocks with one common layout, so a single reader serves every level
 * and the lookups just walk down by key. The path is the root, StringFileInfo, one string table
 * and then ProductVersion, with the table chosen by the first translation the resource lists.
 * Lengths are checked or clamped against the bytes at hand, and a missing step ends in an empty
 * string.
 */
#include "about/VersionResource.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvora {

namespace {

// One node of the resource's tree: wLength, wValueLength, wType, a key of UTF-16 units ending
// with a zero, then the value and the children, each aligned to 4 bytes.
struct Block {
    // The key is a copy, but the two spans below point into the caller's bytes, which must outlive
    // the block.
    std::u16string Key;
    std::span<const std::byte> Value;
    std::span<const std::byte> Children;
};

constexpr std::size_t HeaderBytes = 6;
constexpr std::size_t Alignment = 4;

// Rounds up to the next multiple of 4: 5 becomes 8, and 8 stays 8.
std::size_t Aligned(std::size_t offset) {
    return (offset + Alignment - 1) / Alignment * Alignment;
}

// Reads a 16-bit number stored low byte first. The caller makes sure that at + 1 is still inside
// the bytes.
std::uint16_t Word(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[at]) |
                                      (std::to_integer<unsigned>(bytes[at + 1]) << 8U));
}

// The block at the start of the bytes, or nothing when its lengths do not fit.
std::optional<Block> ReadBlock(std::span<const std::byte> bytes, std::size_t* length) {
    if (bytes.size() < HeaderBytes) {
        return std::nullopt;
    }
    const std::size_t total = Word(bytes, 0);
    const std::size_t valueLength = Word(bytes, 2);
    const bool text = Word(bytes, 4) == 1;
    // A block is at least as long as its header, which also means that a loop over siblings moves
    // forward with each block it reads.
    if (total < HeaderBytes || total > bytes.size()) {
        return std::nullopt;
    }
    const std::span<const std::byte> block = bytes.first(total);
    Block result;
    std::size_t at = HeaderBytes;
    for (; at + 1 < total; at += 2) {
        const char16_t unit = Word(block, at);
        if (unit == 0) {
            break;
        }
        result.Key.push_back(unit);
    }
    // The bytes ended before the key's closing zero, so there is no place where a value could
    // start.
    if (at + 1 >= total) {
        return std::nullopt;
    }
    // Offsets count from the block's own start. The key "ProductVersion" has 14 units, so its zero
    // lies at 6 + 28 = 34 and the value starts at 36. A text value of 6 units then takes 12 bytes
    // and ends at 48.
    const std::size_t valueStart = std::min(Aligned(at + 2), total);
    // A text value's length counts UTF-16 units; compilers disagree whether the zero counts.
    const std::size_t valueBytes =
        std::min(text ? valueLength * 2 : valueLength, total - valueStart);
    result.Value = block.subspan(valueStart, valueBytes);
    // When the value reaches the end of the block, the offset is clamped to that end and the
    // children are an empty span.
    result.Children = block.subspan(std::min(Aligned(valueStart + valueBytes), total));
    *length = total;
    return result;
}

// Reads the siblings one after another and stops at the first that does not fit, keeping those
// read before it.
std::vector<Block> Children(const Block& parent) {
    std::vector<Block> children;
    std::span<const std::byte> rest = parent.Children;
    std::size_t length = 0;
    while (!rest.empty()) {
        const std::optional<Block> child = ReadBlock(rest, &length);
        if (!child) {
            break;
        }
        children.push_back(*child);
        // The padding after the last child may be absent, so the aligned length can pass the end
        // and is clamped.
        rest = rest.subspan(std::min(Aligned(length), rest.size()));
    }
    return children;
}

// Returns the first child whose key matches exactly, case included.
std::optional<Block> Child(const Block& parent, std::u16string_view key) {
    for (const Block& child : Children(parent)) {
        if (child.Key == key) {
            return child;
        }
    }
    return std::nullopt;
}

char16_t Lower(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// Folds only the letters A to Z, which is enough for hexadecimal names: "040904B0" and "040904b0"
// name the same table.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The first translation as its string table is named: language and code page, four hexadecimal
// digits each.
std::u16string FirstTranslation(const Block& root) {
    const std::optional<Block> files = Child(root, u"VarFileInfo");
    const std::optional<Block> translation = files ? Child(*files, u"Translation") : std::nullopt;
    constexpr std::size_t EntryBytes = 4;
    // One entry is two 16-bit words. Without a whole entry the name is empty, and the caller then
    // keeps the first table.
    if (!translation || translation->Value.size() < EntryBytes) {
        return {};
    }
    const std::array<std::uint16_t, 2> parts{Word(translation->Value, 0),
                                             Word(translation->Value, 2)};
    std::u16string name;
    constexpr std::string_view Digits = "0123456789abcdef";
    for (const std::uint16_t part : parts) {
        // Takes four bits at a time from the highest down, so leading zeros stay: the words 0x0409
        // and 0x04B0 give "040904b0".
        for (int shift = 12; shift >= 0; shift -= 4) {
            name.push_back(
                static_cast<char16_t>(Digits[(part >> static_cast<unsigned>(shift)) & 0xFU]));
        }
    }
    return name;
}

// Copies the text up to its first zero, or to the end of the value if there is none. Units beyond
// ASCII are dropped, not replaced.
std::string TextValue(std::span<const std::byte> value) {
    std::string text;
    for (std::size_t at = 0; at + 1 < value.size(); at += 2) {
        const std::uint16_t unit = Word(value, at);
        constexpr std::uint16_t FirstBeyondAscii = 128;
        if (unit == 0) {
            break;
        }
        if (unit < FirstBeyondAscii) {
            text.push_back(static_cast<char>(unit));
        }
    }
    return text;
}

} // namespace

std::string ProductVersionFromResource(std::span<const std::byte> resource) {
    std::size_t length = 0;
    const std::optional<Block> root = ReadBlock(resource, &length);
    if (!root || root->Key != u"VS_VERSION_INFO") {
        return {};
    }
    const std::optional<Block> strings = Child(*root, u"StringFileInfo");
    if (!strings) {
        return {};
    }
    const std::vector<Block> tables = Children(*strings);
    if (tables.empty()) {
        return {};
    }
    const std::u16string wanted = FirstTranslation(*root);
    // The first table stands unless one bears the wanted name, so a resource without a usable
    // translation can still give a version. The pointer refers into the vector above, which must
    // stay unchanged while it is used.
    const Block* table = &tables.front();
    for (const Block& candidate : tables) {
        if (!wanted.empty() && SameIgnoringCase(candidate.Key, wanted)) {
            table = &candidate;
            break;
        }
    }
    const std::optional<Block> version = Child(*table, u"ProductVersion");
    return version ? TextValue(version->Value) : std::string();
}

} // namespace kelvora
