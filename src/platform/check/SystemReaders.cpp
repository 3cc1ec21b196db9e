/*
 * Takes readings of the clock, the processor and the session through system calls and small text
 * files, and hands each back as a value. Nothing is kept between calls, so no order is needed
 * among the functions. A file that cannot be opened gives an empty string or leaves a field at its
 * default instead of raising an error. The file readers get their paths, and the session's
 * classification its facts, from the caller.
 */
#include "platform/check/SystemReaders.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <time.h> // NOLINT(modernize-deprecated-headers): clock_getres is POSIX, declared here

namespace kelvora {

namespace {

std::string FirstLine(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) {
        line.pop_back();
    }
    return line;
}

// The length test keeps out a bare "cpu", for which all_of over no characters would be true. So
// "cpu0" and "cpu12" pass, while "cpufreq" and "cpuidle" do not.
bool IsCpuFolderName(const std::string& name) {
    return name.size() > 3 && name.compare(0, 3, "cpu") == 0 &&
           std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<std::chrono::nanoseconds> MonotonicClockResolution() {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) {
        return std::nullopt;
    }
    return std::chrono::seconds(resolution.tv_sec) + std::chrono::nanoseconds(resolution.tv_nsec);
}

BusyReadGaps ReadClockGaps(std::chrono::nanoseconds duration, const std::atomic<bool>& cancelled) {
    using Clock = std::chrono::steady_clock;
    BusyReadGaps gaps;
    const Clock::time_point start = Clock::now();
    Clock::time_point previous = start;
    while (previous - start < duration && !cancelled.load(std::memory_order_relaxed)) {
        const Clock::time_point now = Clock::now();
        const std::chrono::nanoseconds step = now - previous;
        gaps.Largest = std::max(gaps.Largest, step);
        // Readings at 0, 0.4 and 2.1 ms give steps of 0.4 and 1.7 ms: the largest is 1.7 ms and
        // one step is counted here.
        if (step > std::chrono::milliseconds(1)) {
            ++gaps.AboveOneMillisecond;
        }
        previous = now;
    }
    // The time really covered, so after a cancel it is shorter than what was asked and the caller
    // can tell.
    gaps.Duration = previous - start;
    return gaps;
}

VirtualMachineFacts ReadVirtualMachineFacts(const std::filesystem::path& cpuinfo,
                                            const std::filesystem::path& productName) {
    VirtualMachineFacts facts;
    std::ifstream file(cpuinfo);
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, 5, "flags") != 0) {
            continue;
        }
        // Without a colon the substring starts at the line's end and yields no words.
        std::istringstream words(
            line.substr(line.find(':') == std::string::npos ? line.size() : line.find(':') + 1));
        std::string word;
        bool flagged = false;
        while (words >> word) {
            flagged = flagged || word == "hypervisor";
        }
        facts.HypervisorFlag = flagged;
        // The flags are repeated for each processor, so the first such line is enough.
        break;
    }
    facts.ProductName = FirstLine(productName);
    return facts;
}

std::vector<std::string> ReadCpuGovernors(const std::filesystem::path& cpuFolder) {
    std::vector<std::string> governors;
    std::error_code error;
    // With the error code given, a folder that cannot be opened makes an empty range and so an
    // empty list, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(cpuFolder, error)) {
        if (!IsCpuFolderName(entry.path().filename().string())) {
            continue;
        }
        const std::string governor = FirstLine(entry.path() / "cpufreq" / "scaling_governor");
        if (!governor.empty()) {
            governors.push_back(governor);
        }
    }
    return governors;
}

DisplaySession ClassifySession(std::string_view platformName, bool waylandDisplaySet,
                               bool xwaylandExtension,
                               const std::vector<std::string>& outputNames) {
    if (platformName == "wayland") {
        return DisplaySession::Wayland;
    }
    if (platformName == "xcb") {
        const bool xwaylandOutputs =
            std::any_of(outputNames.begin(), outputNames.end(),
                        [](const std::string& name) { return name.starts_with("XWAYLAND"); });
        return waylandDisplaySet || xwaylandExtension || xwaylandOutputs ? DisplaySession::XWayland
                                                                         : DisplaySession::X11;
    }
    return DisplaySession::Other;
}

} // namespace kelvora
