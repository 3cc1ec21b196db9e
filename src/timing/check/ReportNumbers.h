#pragma once

#include <chrono>
#include <string>

namespace kelvora {

// Locale-free, so that a German desktop does not turn the point into a comma.
std::string Fixed(double value, int decimals);
// "1.25 ms"
std::string Milliseconds(std::chrono::nanoseconds value);
// "+1.25 ms", "-1.25 ms", "0.00 ms"
std::string SignedMilliseconds(std::chrono::nanoseconds value);

} // namespace kelvora
