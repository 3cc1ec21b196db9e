#pragma once

#include <optional>
#include <string>

namespace kelvora {

// Wine's version when this Windows program runs under Wine (ntdll's wine_get_version, which
// Windows lacks); none on Windows itself.
std::optional<std::string> ReadWineVersion();

} // namespace kelvora
