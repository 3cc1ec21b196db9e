/*
 * Runs a command as a child process and reduces its outcome to a yes or no.
 */
#include "RunTool.h"

#include <chrono>

#include <sys/wait.h>

#include "ChildProcess.h"

namespace kelvora::e2e {

bool RunTool(const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment,
             const std::filesystem::path& logFile) {
    ChildProcess tool({arguments, environment, logFile, -1});
    const auto status = tool.WaitForExit(std::chrono::seconds(20));
    // No status within 20 seconds, or death by a signal, counts as failure.
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

} // namespace kelvora::e2e
