/*
 * Starts a program with fork and exec in a process group of its own and later signals that whole
 * group. Argument and environment arrays are built before the fork, because the child must not
 * allocate memory. waitpid hands out an exit status once, so Running stores it, and WaitForExit
 * and Terminate both go through Running.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelvora::e2e {
namespace {

// Inherited A=1 and B=2 with overrides B empty and C=3 give A=1 and C=3.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        if (!overrides.contains(name)) {
            result.push_back(text);
        }
    }
    for (const auto& [name, value] : overrides) {
        if (!value.empty()) {
            result.push_back(name + "=" + value);
        }
    }
    return result;
}

// The pointers refer into texts, which must stay alive and unchanged while they are used. The
// closing null marks the end of the list for exec.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    result.reserve(texts.size() + 1);
    for (auto& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildProcess::ChildProcess(const Options& options) {
    std::vector<std::string> arguments = options.arguments;
    std::vector<std::string> environment = MergedEnvironment(options.environment);
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(environment);
    // Close-on-exec drops this descriptor in the new program, while the copies made by dup2 stay
    // open.
    const int log = open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        // Only async-signal-safe calls from here on.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would come, so a changed
        // parent ends the child here.
        if (getppid() != parent) {
            _exit(127);
        }
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        if (options.inheritedDescriptor >= 0) {
            // Clears close-on-exec in the child alone; the parent's descriptor keeps its flag.
            fcntl(options.inheritedDescriptor, F_SETFD, 0);
        }
        execvpe(argv[0], argv.data(), envp.data());
        // Reached when exec failed; 127 is the shell's status for a command not found.
        _exit(127);
    }
    // Set it from both sides so that a kill right after fork finds the group.
    setpgid(pid_, pid_);
    if (log >= 0) {
        close(log);
    }
}

ChildProcess::~ChildProcess() {
    Terminate();
}

bool ChildProcess::Running() {
    if (status_) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // This is the raw waitpid status, to be read with WIFEXITED and its relatives.
    return status_;
}

void ChildProcess::Terminate() {
    if (terminated_) {
        return;
    }
    terminated_ = true;
    if (!Running()) {
        // The leader is gone; its group may still hold children it started.
        kill(-pid_, SIGKILL);
        return;
    }
    kill(-pid_, SIGTERM);
    if (!WaitForExit(std::chrono::seconds(3))) {
        kill(-pid_, SIGKILL);
        WaitForExit(std::chrono::seconds(3));
    }
    // The leader may have ended on SIGTERM while others in its group ignored it.
    kill(-pid_, SIGKILL);
}

} // namespace kelvora::e2e
