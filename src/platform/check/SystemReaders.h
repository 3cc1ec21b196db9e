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

// XWayland when the session says so (WAYLAND_DISPLAY) or the X server does: by its extension, or,
// before XWayland 23.1, which has none, by its RandR outputs' names (XWAYLAND0, XWAYLAND1, ...).
DisplaySession ClassifySession(std::string_view platformName, bool waylandDisplaySet,
                               bool xwaylandExtension, const std::vector<std::string>& outputNames);

} // namespace kelvora
