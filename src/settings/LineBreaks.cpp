/*
 * Drops CR and LF and joins what remains without a blank, so "a\r\nb" becomes "ab".
 */
#include "settings/LineBreaks.h"

namespace kelvora {

std::string WithoutLineBreaks(std::string_view text) {
    std::string oneLine;
    oneLine.reserve(text.size());
    for (const char c : text) {
        if (LineBreakCharacters.find(c) == std::string_view::npos) {
            oneLine.push_back(c);
        }
    }
    return oneLine;
}

} // namespace kelvora
