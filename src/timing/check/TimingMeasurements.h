#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "timing/EventStamp.h"
#include "timing/PreciseTimingStatus.h"

namespace kelvora {

// One frame as the display server reported it.
struct FrameReport {
    // Microseconds of the monotonic clock when the frame began.
    std::int64_t UstMicroseconds = 0;
    // The frame's number on the display's counter.
    std::uint64_t Msc = 0;
};

enum class PresentMode { Flip, Copy, Other };

// Which display server the toolkit talks to.
enum class DisplaySession { X11, XWayland, Wayland, Other };

// What the X server tells about itself.
struct XServerFacts {
    std::string Vendor;
    std::vector<std::string> Extensions;
    // The graphics drivers that drive its screen (RandR providers); none known when the server
    // cannot tell. A server with none paces its frames on a timer of its own.
    std::optional<int> GraphicsDrivers;
};

// What a Wayland compositor tells about itself.
struct WaylandCompositorFacts {
    // Its process name; empty when it cannot be learnt.
    std::string Name;
    // The clock of its presentation reports; none when it offers no such reports.
    std::optional<std::uint32_t> PresentationClock;
    // The flags of each presentation it reported while the check asked; none asked when empty
    // and PresentationAsked is false.
    std::vector<std::uint32_t> PresentedFlags;
    bool PresentationAsked = false;
};

// The largest pause seen while reading the clock without rest.
struct BusyReadGaps {
    std::chrono::nanoseconds Duration{};
    std::chrono::nanoseconds Largest{};
    std::int64_t AboveOneMillisecond = 0;
};

struct VirtualMachineFacts {
    // The CPU's hypervisor flag; none when the CPU's flags cannot be read.
    std::optional<bool> HypervisorFlag;
    // The firmware's product name; empty when unreadable.
    std::string ProductName;
    // The hypervisor's name for itself (CPUID 0x40000000); empty when none answers.
    std::string HypervisorVendor;
    // Hyper-V's root partition: Windows itself on the hardware, under its own hypervisor (as
    // virtualization-based security runs it), not a guest.
    bool HyperVRootPartition = false;
};

// The Desktop Window Manager's composition timing, asked again and again for a while: its
// claimed rate, its period and every distinct vblank it told, in performance-counter ticks.
struct CompositionTiming {
    std::uint32_t RateNumerator = 0;
    std::uint32_t RateDenominator = 0;
    std::int64_t CounterFrequency = 0;
    std::int64_t RefreshPeriodTicks = 0;
    std::vector<std::int64_t> VBlankTicks;
};

// The system timer's resolutions: the coarsest and finest it can run at, and the one in force,
// which the finest request of any program sets.
struct SystemTimerResolution {
    std::chrono::nanoseconds Coarsest{};
    std::chrono::nanoseconds Finest{};
    std::chrono::nanoseconds Current{};
};

// The active power plan: the identifier, which names the plans Windows ships in every language,
// and the name it shows.
struct PowerPlan {
    std::string Guid;
    std::string Name;
};

// Everything the check read from the system; an empty field was not measured.
struct TimingMeasurements {
    std::optional<std::vector<FrameReport>> Frames;
    std::optional<double> ClaimedRefreshHz;
    std::optional<PresentMode> FullScreenPresent;
    std::optional<bool> CompositorRunning;
    std::optional<DisplaySession> Session;
    std::optional<XServerFacts> XServer;
    std::optional<WaylandCompositorFacts> Compositor;
    std::optional<std::chrono::nanoseconds> ClockResolution;
    std::optional<BusyReadGaps> ClockGaps;
    // How late each tick of a 20 ms timer came.
    std::optional<std::vector<std::chrono::nanoseconds>> TimerLateness;
    // A property change's server time between two readings of the monotonic clock.
    std::optional<ServerTimeSample> ServerTime;
    std::optional<double> DevicePixelRatio;
    std::optional<int> ScreenCount;
    std::optional<VirtualMachineFacts> VirtualMachine;
    // Wine's version when the Windows build runs under Wine; none on Windows and elsewhere.
    std::optional<std::string> WineVersion;
    // The frequency governor of each CPU that lets it be read.
    std::optional<std::vector<std::string>> CpuGovernors;
    std::optional<PreciseTimingParts> PreciseTiming;
    // When the input thread read each of the pointer's motion reports while the person moved the
    // mouse; none when no thread here reads them.
    std::optional<std::vector<std::chrono::nanoseconds>> MotionArrivals;
    // Read on Windows, whose compositor, timer and power plan stand in for the display server's
    // and the CPU governors' lines.
    bool Windows = false;
    std::optional<CompositionTiming> Composition;
    std::optional<SystemTimerResolution> SystemTimer;
    std::optional<PowerPlan> ActivePowerPlan;
};

} // namespace kelvora
