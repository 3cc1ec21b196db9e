#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kelvora::e2e {

// Runs a tool to its end, its output into the log; whether it succeeded in time.
bool RunTool(const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment,
             const std::filesystem::path& logFile);

} // namespace kelvora::e2e
