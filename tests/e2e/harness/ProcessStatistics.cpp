#include "ProcessStatistics.h"

#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace kelvora::e2e {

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
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) {
        return std::nullopt;
    }
    // The command name may hold blanks and parentheses; the fields follow its last ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long userTicks = 0;
    long systemTicks = 0;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int index = 3; index <= 13; ++index) {
        fields >> field;
    }
    fields >> userTicks >> systemTicks;
    if (!fields) {
        return std::nullopt;
    }
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace kelvora::e2e
