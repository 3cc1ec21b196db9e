#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace kelvora::e2e {

// A program started in its own process group, so that it and everything it starts can be ended
// together; it also dies with the test program, should that be killed.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments;
        // Added to (or, with an empty value, removed from) the inherited environment.
        std::map<std::string, std::string> environment;
        // Standard output and error go here, for failure diagnostics.
        std::filesystem::path logFile;
        // A descriptor the program inherits (for Xvfb's -displayfd); -1 for none.
        int inheritedDescriptor = -1;
    };

    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // The exit status once the program has ended within the timeout.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // SIGTERM to the whole group, SIGKILL if it lingers.
    void Terminate();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    bool terminated_ = false;
};

} // namespace kelvora::e2e
