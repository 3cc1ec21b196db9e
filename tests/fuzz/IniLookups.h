#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/IniDocument.h"

namespace kelvora::test {

// Section and key, both in ASCII lower case, to the raw value that a lookup finds: the first
// section of a name and the first key in it.
using IniLookups = std::map<std::pair<std::string, std::string>, std::string>;

std::string AsciiFolded(std::string_view text);

IniLookups FirstValues(const IniDocument& document);

// Every comment line in file order with the place it stands in: 0 before the first section,
// otherwise the number of its section counted from 1.
std::vector<std::pair<std::size_t, std::string>> Comments(const IniDocument& document);

} // namespace kelvora::test
