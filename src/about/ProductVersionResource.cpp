/*
 * Finds the version resource in the running program's own module and passes a view of its bytes,
 * not a copy, to the parser.
 */
#include "about/VersionResource.h"

#include <windows.h>

namespace kelvora {

std::string ProgramProductVersion() {
    // The program's own module; a resource needs no freeing.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16));
    // Each step runs only if the one before succeeded, so one null check covers all three.
    HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    return ProductVersionFromResource(
        std::span(static_cast<const std::byte*>(bytes), SizeofResource(nullptr, found)));
}

} // namespace kelvora
