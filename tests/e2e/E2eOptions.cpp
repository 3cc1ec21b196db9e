/*
 * Shares one mutable options object, whose artifacts path is the root of freshly emptied folders.
 */
#include "E2eOptions.h"

namespace kelvora::e2e {

E2eOptions& Options() {
    static E2eOptions options;
    return options;
}

std::filesystem::path FreshArtifactsFolder(const std::string& name) {
    // The name must be relative: an absolute one would replace the artifacts path.
    std::filesystem::path folder = Options().artifacts / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace kelvora::e2e
