/*
 * Fills the shared options from the build's defaults and the command line, then runs the tests.
 */
#include <iostream>
#include <string_view>

#include <gtest/gtest.h>

#include "E2eOptions.h"

// The program under test is the one this build made; --kelvora=PATH points elsewhere.
int main(int argc, char** argv) {
    // Takes its own flags out of the arguments, so the loop below meets only what is left.
    testing::InitGoogleTest(&argc, argv);
    auto& options = kelvora::e2e::Options();
#ifdef KELVORA_PROGRAM
    options.program = KELVORA_PROGRAM;
#endif
    options.artifacts = KELVORA_E2E_ARTIFACTS;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.starts_with("--kelvora=")) {
            // The prefix is 10 characters long; the one below is 12.
            options.program = argument.substr(10);
        } else if (argument.starts_with("--artifacts=")) {
            options.artifacts = argument.substr(12);
        }
    }
    if (options.program.empty()) {
        std::cerr << "no program to test: pass --kelvora=PATH\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}
