#pragma once

#include <string_view>

namespace kelvora {

// Addresses under the reserved .example domain until the real sites exist.
inline constexpr std::string_view MakerWebAddress = "https://orvantis.example/";
inline constexpr std::string_view OtherProductWebAddress = "https://lumidra.example/";

} // namespace kelvora
