/*
 * Reads the bytes of an INI file into sections and entries, looks values up and changes them
 * there, and turns the result back into bytes. Parsing decodes the text, walks its lines and files
 * each under the last section opened; serializing goes through the same lists in order and encodes
 * with the encoding noted at parsing. Lookup and change share the same two searches, so a value
 * that was set is the one found afterwards. Blank lines and the blanks around keys and values are
 * not kept.
 */
#include "settings/IniDocument.h"

#include <algorithm>

#include "settings/LineBreaks.h"

namespace kelvora {

namespace {

constexpr std::string_view LineEnd = "\r\n";

// Control characters count as blanks too. The cast matters where char is signed: bytes from 128
// up, as in UTF-8 letters, would be negative there and be stripped.
bool IsStripped(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view Strip(std::string_view text) {
    while (!text.empty() && IsStripped(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsStripped(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, AsciiLower, AsciiLower);
}

// Calls onLine for every line of text; a line ends at CR LF, LF or CR.
template <typename OnLine> void ForEachLine(std::string_view text, OnLine onLine) {
    std::size_t start = 0;
    while (start < text.size()) {
        // A break at the very end of the text gives no further empty line, while two breaks in a
        // row do give one.
        const std::size_t end = text.find_first_of(LineBreakCharacters, start);
        if (end == std::string_view::npos) {
            onLine(text.substr(start));
            return;
        }
        onLine(text.substr(start, end - start));
        // CR LF is skipped as one break: in "a\r\nb" end is 1 and the next line starts at 3. For a
        // break that is the last character, compare sees just that one character and the step is
        // 1.
        start = end + (text.compare(end, 2, LineEnd) == 0 ? 2 : 1);
    }
}

// A template, so that a const document gets a const iterator and SetValue one it can write
// through.
template <typename Sections> auto FindSection(Sections& sections, std::string_view name) {
    return std::ranges::find_if(sections, [name](const IniSection& section) {
        return SameIgnoringAsciiCase(section.Name, name);
    });
}

template <typename Entries> auto FindEntry(Entries& entries, std::string_view key) {
    return std::ranges::find_if(entries, [key](const IniEntry& entry) {
        // Comments are stored with an empty key and must not be taken for an entry.
        return !entry.IsComment && SameIgnoringAsciiCase(entry.Key, key);
    });
}

} // namespace

const std::string* IniDocument::FindValue(std::string_view section, std::string_view key) const {
    if (key.empty()) {
        return nullptr;
    }
    // The search stays in the first section of that name: a key that stands only in a later
    // section of the same name is not found.
    const auto found = FindSection(Sections, section);
    if (found == Sections.end()) {
        return nullptr;
    }
    const auto entry = FindEntry(found->Entries, key);
    return entry == found->Entries.end() ? nullptr : &entry->Value;
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    // A line break would end the line early and make the rest a line of its own: another key.
    if (key.empty() || HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value)) {
        return false;
    }
    auto found = FindSection(Sections, section);
    if (found == Sections.end()) {
        Sections.push_back({std::string(section), {}});
        // Adding a section may move the whole vector, so the iterator is taken anew.
        found = std::prev(Sections.end());
    }
    const auto entry = FindEntry(found->Entries, key);
    if (entry == found->Entries.end()) {
        found->Entries.push_back({false, std::string(key), std::string(value)});
    } else {
        // The key keeps the spelling it has in the file, even if the caller's differs in case.
        entry->Value = value;
    }
    return true;
}

IniDocument ParseIniDocument(std::string_view bytes) {
    DecodedText decoded = DecodeText(bytes);
    IniDocument document;
    document.Encoding = decoded.Encoding;
    ForEachLine(decoded.Text, [&document](std::string_view rawLine) {
        const std::string_view line = Strip(rawLine);
        if (line.empty()) {
            return;
        }
        // The name is taken as it stands between the brackets, inner blanks included; "[]" opens a
        // section with an empty name.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            document.Sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
            return;
        }
        const bool isComment = line.front() == ';';
        // Before the first section there is no place for entries: comments are kept, other lines
        // are dropped.
        if (document.Sections.empty()) {
            if (isComment) {
                document.LeadingComments.emplace_back(line);
            }
            return;
        }
        auto& entries = document.Sections.back().Entries;
        if (isComment) {
            entries.push_back({true, {}, std::string(line)});
            return;
        }
        // The first "=" divides the line, so "a = b=c" gives the key "a" and the value "b=c".
        const auto separator = line.find('=');
        if (separator == std::string_view::npos) {
            entries.push_back({false, {}, std::string(line)});
            return;
        }
        entries.push_back({false, std::string(Strip(line.substr(0, separator))),
                           std::string(Strip(line.substr(separator + 1)))});
    });
    return document;
}

std::string SerializeIniDocument(const IniDocument& document) {
    std::string text;
    for (const std::string& comment : document.LeadingComments) {
        text.append(comment).append(LineEnd);
    }
    for (std::size_t index = 0; index < document.Sections.size(); ++index) {
        const IniSection& section = document.Sections[index];
        // Parsing skips blank lines, so these separators do not pile up over repeated rewrites.
        if (index > 0) {
            text.append(LineEnd);
        }
        text.append("[").append(section.Name).append("]").append(LineEnd);
        for (const IniEntry& entry : section.Entries) {
            if (!entry.IsComment) {
                text.append(entry.Key).append("=");
            }
            text.append(entry.Value).append(LineEnd);
        }
    }
    return EncodeText(text, document.Encoding);
}

} // namespace kelvora
