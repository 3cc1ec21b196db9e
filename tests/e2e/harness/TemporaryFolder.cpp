/*
 * Creates a uniquely named folder on construction and deletes it with its contents on destruction.
 */
#include "TemporaryFolder.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h> // NOLINT(modernize-deprecated-headers): mkdtemp is POSIX, declared here

namespace kelvora::e2e {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvora-e2e-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload reports failures without throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

} // namespace kelvora::e2e
