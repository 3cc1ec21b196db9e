#include "ProcessStatistics.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace kelvora::e2e {

namespace {

// The fields of /proc/PID/stat from the third on, up to the last one read here (stime, 15).
std::optional<std::vector<std::string>> StatFields(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) {
        return std::nullopt;
    }
    // The command name may hold blanks and parentheses; the fields follow its last ')'.
    std::istringstream words(text.substr(text.rfind(')') + 2));
    std::vector<std::string> fields(13);
    for (std::string& field : fields) {
        words >> field;
    }
    if (!words) {
        return std::nullopt;
    }
    return fields;
}

// By its number in proc(5), which counts from 1 with the process id.
const std::string& StatField(const std::vector<std::string>& fields, std::size_t number) {
    return fields.at(number - 3);
}

} // namespace

std::optional<long> ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return std::nullopt;
}

std::optional<double> CpuSeconds(pid_t pid) {
    const auto fields = StatFields(pid);
    if (!fields) {
        return std::nullopt;
    }
    const long ticks = std::stol(StatField(*fields, 14)) + std::stol(StatField(*fields, 15));
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::optional<long> MinorFaults(pid_t pid) {
    const auto fields = StatFields(pid);
    if (!fields) {
        return std::nullopt;
    }
    return std::stol(StatField(*fields, 10));
}

} // namespace kelvora::e2e
