#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// The resolution the monotonic clock claims; none where it does not say.
std::optional<std::chrono::nanoseconds> MonotonicClockResolution();

// Reads the clock without rest for the duration and keeps the largest step between readings.
BusyReadGaps ReadClockGaps(std::chrono::nanoseconds duration, const std::atomic<bool>& cancelled);

// The CPU's hypervisor flag from a cpuinfo file and the firmware's product name.
VirtualMachineFacts ReadVirtualMachineFacts(const std::filesystem::path& cpuinfo,
                                            const std::filesystem::path& productName);

// The frequency governor of every cpu<N> below the folder whose governor can be read.
std::vector<std::string> ReadCpuGovernors(const std::filesystem::path& cpuFolder);

// Under XWayland unless neither the session nor the X server says so. XWayland before 23.1 has no
// extension of its own to show; its RandR outputs are named XWAYLAND0, XWAYLAND1 and so on.
DisplaySession ClassifySession(std::string_view platformName, bool waylandDisplaySet,
                               bool xwaylandExtension, const std::vector<std::string>& outputNames);

} // namespace kelvora
