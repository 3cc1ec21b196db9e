/*
 * Boils a parsed document down to plain containers, the values a lookup would find and the
 * comments with their places, so that two documents can be compared with ==.
 */
#include "IniLookups.h"

#include <set>

namespace kelvora::test {

std::string AsciiFolded(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) {
        // Bytes outside A to Z, including those of 0x80 and above, pass unchanged whatever the
        // locale.
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

IniLookups FirstValues(const IniDocument& document) {
    IniLookups values;
    std::set<std::string> seenSections;
    for (const IniSection& section : document.Sections) {
        const std::string name = AsciiFolded(section.Name);
        // A repeated section is skipped whole: with [A] after [a], even a key that [a] lacks is
        // left out.
        if (!seenSections.insert(name).second) {
            continue;
        }
        for (const IniEntry& entry : section.Entries) {
            if (!entry.IsComment && !entry.Key.empty()) {
                // try_emplace leaves an existing key alone, so the first value wins.
                values.try_emplace({name, AsciiFolded(entry.Key)}, entry.Value);
            }
        }
    }
    return values;
}

std::vector<std::pair<std::size_t, std::string>> Comments(const IniDocument& document) {
    std::vector<std::pair<std::size_t, std::string>> comments;
    for (const std::string& comment : document.LeadingComments) {
        comments.emplace_back(0, comment);
    }
    for (std::size_t index = 0; index < document.Sections.size(); ++index) {
        for (const IniEntry& entry : document.Sections[index].Entries) {
            if (entry.IsComment) {
                comments.emplace_back(index + 1, entry.Value);
            }
        }
    }
    return comments;
}

} // namespace kelvora::test
