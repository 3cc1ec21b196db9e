/*
 * Builds Windows version resources byte by byte and checks which product version is read from
 * them. Small writers append words, text and padding to a byte vector; Node makes one block from
 * them, and the helpers after it nest blocks from the inside out, because a block's length is
 * known only once its children are complete. The table covers whole resources, and the tests after
 * it cover damaged ones and the program's own version.
 */
#include "about/VersionResource.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

using Bytes = std::vector<std::byte>;

// The low byte goes first: 0x0409 is stored as 09 04.
void PutWord(Bytes& bytes, std::uint16_t word) {
    bytes.push_back(static_cast<std::byte>(word & 0xFFU));
    bytes.push_back(static_cast<std::byte>(word >> 8U));
}

// Adds none to three zero bytes, counted from the start of this vector. The alignment still holds
// after nesting, because Node inserts each child at a multiple of four.
void PadToFour(Bytes& bytes) {
    while (bytes.size() % 4 != 0) {
        bytes.push_back(std::byte{0});
    }
}

// Writes UTF-16 units and a closing zero unit, so even an empty text takes two bytes.
void PutText(Bytes& bytes, const std::u16string& text) {
    for (const char16_t unit : text) {
        PutWord(bytes, unit);
    }
    PutWord(bytes, 0);
}

// One node as resource compilers write it: lengths, type, key, value, children, each part
// aligned to four bytes.
Bytes Node(const std::u16string& key, const Bytes& value, std::uint16_t valueLength, bool text,
           const std::vector<Bytes>& children = {}) {
    // Holds the place of three words: the length, the value's length and the type. They are filled
    // in at the end, when the size is known; the key starts right after them at byte 6.
    Bytes node(6, std::byte{0});
    PutText(node, key);
    PadToFour(node);
    node.insert(node.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        // Padding goes before each child and not after the last one, so a block's own length
        // leaves out the padding that follows it in its parent.
        PadToFour(node);
        node.insert(node.end(), child.begin(), child.end());
    }
    // The length is a 16-bit word, so a block built here must stay below 65,536 bytes.
    node[0] = static_cast<std::byte>(node.size() & 0xFFU);
    node[1] = static_cast<std::byte>(node.size() >> 8U);
    node[2] = static_cast<std::byte>(valueLength & 0xFFU);
    node[3] = static_cast<std::byte>(valueLength >> 8U);
    node[4] = static_cast<std::byte>(text ? 1 : 0);
    return node;
}

Bytes String(const std::u16string& key, const std::u16string& value) {
    Bytes text;
    PutText(text, value);
    // For text the value's length counts 16-bit units with the closing zero, not bytes: "2.0.1"
    // gives 6, though it takes 12 bytes.
    return Node(key, text, static_cast<std::uint16_t>(value.size() + 1), true);
}

Bytes Table(const std::u16string& name, const std::u16string& productVersion) {
    // Another string stands before the product version, so the reader has to step over it to find
    // the right key.
    return Node(name, {}, 0, true,
                {String(u"CompanyName", u"Orvantis"), String(u"ProductVersion", productVersion)});
}

Bytes Translation(std::uint16_t language, std::uint16_t codePage) {
    Bytes value;
    PutWord(value, language);
    PutWord(value, codePage);
    // A binary value's length counts bytes: two words make 4.
    return Node(u"VarFileInfo", {}, 0, true, {Node(u"Translation", value, 4, false)});
}

// The StringFileInfo block is there even when no tables are given, which lets a row test it empty.
// The blocks in rest follow it.
Bytes Resource(const std::vector<Bytes>& tables, const std::vector<Bytes>& rest = {}) {
    const Bytes fixedInfo(52, std::byte{0});
    std::vector<Bytes> children{Node(u"StringFileInfo", {}, 0, true, tables)};
    children.insert(children.end(), rest.begin(), rest.end());
    return Node(u"VS_VERSION_INFO", fixedInfo, 52, false, children);
}

struct ResourceRow {
    const char* Name;
    Bytes Resource;
    std::string Expected;
};

void PrintTo(const ResourceRow& row, std::ostream* out) {
    *out << row.Name;
}

class VersionResourceTest : public testing::TestWithParam<ResourceRow> {};

TEST_P(VersionResourceTest, ReadsTheProductVersionOfTheFirstTranslation) {
    EXPECT_EQ(ProductVersionFromResource(GetParam().Resource), GetParam().Expected);
}

// A table's name is the language and the code page as hexadecimal digits. Code page 1252 is
// 0x04E4, so Translation(0x0409, 1252) asks for "040904E4". Rows with several tables give each
// another version, so the result shows which table was read.
INSTANTIATE_TEST_SUITE_P(
    Resources, VersionResourceTest,
    testing::Values(
        ResourceRow{"AsThisProgramCarriesIt",
                    Resource({Table(u"040904E4", u"2.0.1")}, {Translation(0x0409, 1252)}), "2.0.1"},
        // The translation picks its table wherever it stands, its name compared without case.
        ResourceRow{"TranslationPicksItsTable",
                    Resource({Table(u"040704b0", u"de"), Table(u"040904e4", u"en")},
                             {Translation(0x0409, 0x04E4)}),
                    "en"},
        ResourceRow{"WithoutTheTranslationsTableTheFirstTable",
                    Resource({Table(u"040704B0", u"first"), Table(u"041104B0", u"second")},
                             {Translation(0x0409, 1252)}),
                    "first"},
        ResourceRow{"WithoutTranslationsTheFirstTable",
                    Resource({Table(u"040704B0", u"first"), Table(u"040904E4", u"second")}),
                    "first"},
        ResourceRow{"NoProductVersion",
                    Resource({Node(u"040904E4", {}, 0, true, {String(u"FileVersion", u"2.0.1.0")})},
                             {Translation(0x0409, 1252)}),
                    ""},
        ResourceRow{"NoStringTable", Resource({}, {Translation(0x0409, 1252)}), ""},
        ResourceRow{"NotAVersionResource", Node(u"SOMETHING_ELSE", {}, 0, true), ""},
        ResourceRow{"Empty", Bytes{}, ""}),
    [](const testing::TestParamInfo<ResourceRow>& info) { return std::string(info.param.Name); });

// A resource cut short anywhere, or claiming more than it holds, gives no version and reads
// nothing beyond its end.
TEST(VersionResource, ACutResourceGivesNothingAndStaysInside) {
    const Bytes whole = Resource({Table(u"040904E4", u"2.0.1")}, {Translation(0x0409, 1252)});
    for (std::size_t size = 0; size + 1 < whole.size(); ++size) {
        SCOPED_TRACE(size);
        // Each cut is a vector of its own, so a read past its end leaves the buffer instead of
        // landing in the rest of the whole resource.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(ProductVersionFromResource(cut), "");
    }
    Bytes swollen = whole;
    // The outermost block now claims 65,535 bytes, far more than it holds. All else is unchanged,
    // so only that claim can be the reason for the empty result.
    swollen[0] = std::byte{0xFF};
    swollen[1] = std::byte{0xFF};
    EXPECT_EQ(ProductVersionFromResource(swollen), "");
}

// The program's own version: on Windows from the resource linked into this test as into the
// program, elsewhere the compiled-in one.
TEST(VersionResource, ThisProgramsVersion) {
    EXPECT_EQ(ProgramProductVersion(), KELVORA_EXPECTED_VERSION);
}

} // namespace
} // namespace kelvora
