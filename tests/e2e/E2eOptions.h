#pragma once

#include <filesystem>

namespace kelvora::e2e {

// Set once from the command line before the tests run.
struct E2eOptions {
    std::filesystem::path program;
    // Logs and failure screenshots, one folder per test.
    std::filesystem::path artifacts;
};

E2eOptions& Options();

} // namespace kelvora::e2e
