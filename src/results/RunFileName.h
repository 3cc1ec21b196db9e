#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "clock/CivilTime.h"

namespace kelvora {

inline constexpr std::size_t MaxLabelInFileName = 40;

// The label as it may stand in a file name: ASCII letters, digits, '-' and '_' kept, every other
// character (a whole UTF-8 sequence, or a stray byte) one '_', cut to 40 characters. Nothing
// else remains, so no label can name a folder or leave the runs folder.
std::string FileNameSafeLabel(std::string_view label);

// "2026-12-16_081503_P012.tsv"; without a label "2026-12-16_081503.tsv". Attempt 1 is the plain
// name, later attempts add "-2", "-3" and so on before the extension.
std::string RunFileName(const CivilTime& start, std::string_view label, int attempt);

} // namespace kelvora
