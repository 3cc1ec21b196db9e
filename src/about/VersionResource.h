#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace kelvora {

// "ProductVersion" from the bytes of a Windows version resource (VS_VERSIONINFO): in the string
// table of the first translation the resource lists ("040904E4", compared without regard to
// case), else in its first string table; empty when missing or when the bytes are not a version
// resource. Only the characters below 128 are kept, as the version has no others.
std::string ProductVersionFromResource(std::span<const std::byte> resource);

// The product version of this program: on Windows read from its own version resource, elsewhere
// the version compiled in.
std::string ProgramProductVersion();

} // namespace kelvora
