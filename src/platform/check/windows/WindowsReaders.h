#pragma once

#include <atomic>
#include <chrono>
#include <optional>

#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// The Desktop Window Manager's composition timing, asked every few milliseconds for the
// duration; none when it does not answer.
std::optional<CompositionTiming> ReadCompositionTiming(std::chrono::nanoseconds duration,
                                                       const std::atomic<bool>& cancelled);

// The system timer's resolutions (ntdll's NtQueryTimerResolution, which no header declares).
std::optional<SystemTimerResolution> ReadSystemTimerResolution();

// The active power plan and its name (powrprof).
std::optional<PowerPlan> ReadActivePowerPlan();

// The CPU's hypervisor flag, the hypervisor's name for itself and, for Hyper-V, whether this is
// its root partition (CPUID).
VirtualMachineFacts ReadCpuHypervisor();

} // namespace kelvora
