#include "about/VersionResource.h"

#include "about/BuildInfo.h"

namespace kelvora {

// Without version resources the version is the one compiled in.
std::string ProgramProductVersion() {
    return std::string(ProductVersion);
}

} // namespace kelvora
