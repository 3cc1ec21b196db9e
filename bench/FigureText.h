#pragma once

#include <string>

namespace kelvora::bench {

// A figure as the report prints it: three decimals.
std::string Fixed(double value);

// A figure, or the mark of one that could not be taken.
std::string Shown(double value, bool none, const char* noneMark = "-");

} // namespace kelvora::bench
