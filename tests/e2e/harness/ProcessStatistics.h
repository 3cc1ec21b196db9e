#pragma once

#include <optional>

#include <sys/types.h>

namespace kelvora::e2e {

// VmRSS of /proc/PID/status.
std::optional<long> ResidentKilobytes(pid_t pid);
// User plus system CPU time the process has used so far.
std::optional<double> CpuSeconds(pid_t pid);
// Page faults the process has met so far that needed no reading from disk.
std::optional<long> MinorFaults(pid_t pid);

} // namespace kelvora::e2e
