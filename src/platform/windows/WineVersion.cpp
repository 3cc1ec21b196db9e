#include "platform/windows/WineVersion.h"

#include <windows.h>

namespace kelvora {

std::optional<std::string> ReadWineVersion() {
    using WineGetVersion = const char* (*)();
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) {
        return std::nullopt;
    }
    // A function found by name comes as FARPROC; through the generic function type it may be
    // cast to its own.
    const auto function = reinterpret_cast<WineGetVersion>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "wine_get_version")));
    if (function == nullptr) {
        return std::nullopt;
    }
    const char* version = function();
    return std::string(version != nullptr ? version : "");
}

} // namespace kelvora
