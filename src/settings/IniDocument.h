#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/TextEncoding.h"

namespace kelvora {

// One line inside a section: a comment (kept whole, ";" included) or a key with its raw value.
// A line without "=" is held as a value with an empty key, which is how it is written back, and
// an empty key is never looked up.
struct IniEntry {
    bool IsComment = false;
    std::string Key;
    std::string Value;

    bool operator==(const IniEntry&) const = default;
};

struct IniSection {
    std::string Name;
    std::vector<IniEntry> Entries;

    bool operator==(const IniSection&) const = default;
};

// An INI file as read: what a rewrite keeps, in file order. Sections and keys that occur twice
// are both kept; lookups and writes use the first one, compared without ASCII letter case.
struct IniDocument {
    TextEncoding Encoding = TextEncoding::Plain;
    std::vector<std::string> LeadingComments;
    std::vector<IniSection> Sections;

    bool operator==(const IniDocument&) const = default;

    // The raw value (quotes not removed), or nullptr when the key is missing.
    const std::string* FindValue(std::string_view section, std::string_view key) const;
    // Replaces the value of an existing key in place, or appends the key at the end of its
    // section, or appends the section at the end of the document. An empty key, or a line break
    // anywhere, changes nothing and gives false.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
};

IniDocument ParseIniDocument(std::string_view bytes);

// Every line ends with CR LF; the text is stored in the document's encoding.
std::string SerializeIniDocument(const IniDocument& document);

} // namespace kelvora
