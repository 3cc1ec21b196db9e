#pragma once

#include <filesystem>
#include <string>

namespace kelvora::e2e {

// Set once from the command line before the tests run.
struct E2eOptions {
    std::filesystem::path program;
    // Logs and failure screenshots, one folder per test.
    std::filesystem::path artifacts;
};

E2eOptions& Options();

// The test's own folder below the artifacts, emptied of what an earlier run left there.
std::filesystem::path FreshArtifactsFolder(const std::string& name);

} // namespace kelvora::e2e
