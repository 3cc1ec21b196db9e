#pragma once

namespace kelvora::test {

// The variable that names the per-user folder run files go under: XDG_DATA_HOME on Linux; on
// Windows the local application-data folder holds settings and runs alike, and the tests' Wine
// prefix names it by XDG_CONFIG_HOME (scripts/windows/make-wine-prefix.sh).
#ifdef _WIN32
inline constexpr const char* DataHomeVariable = "XDG_CONFIG_HOME";
#else
inline constexpr const char* DataHomeVariable = "XDG_DATA_HOME";
#endif

} // namespace kelvora::test
