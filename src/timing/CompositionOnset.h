#pragma once

#include <chrono>
#include <cstdint>

namespace kelvora {

// What the Desktop Window Manager reports of its composition (DWM_TIMING_INFO), its times moved
// onto our clock.
struct CompositionTiming {
    // The latest vertical blank (qpcVBlank) and the refresh period (qpcRefreshPeriod).
    std::chrono::nanoseconds VBlank{};
    std::chrono::nanoseconds RefreshPeriod{};
    // The refresh counter at that blank (cRefresh) and the compositor's frame counter (cFrame).
    std::uint64_t RefreshCount = 0;
    std::uint64_t FrameCount = 0;

    bool operator==(const CompositionTiming&) const = default;
};

// Why a report cannot place a frame, or that it can.
enum class CompositionCheck {
    Usable,
    // Counters that never moved: a compositor that makes its timing up (Wine's) or none at all.
    CountersZero,
    // Outside the refresh rates a display has (25 to 250 Hz).
    PeriodOutOfRange,
    // A blank later than the moment the report was read.
    VBlankAhead,
    // A blank older than the compositor would have reported had it been composing.
    VBlankStale,
};

// Checks a report read at queriedAt, on our clock, just after the call returned.
CompositionCheck CheckCompositionTiming(const CompositionTiming& timing,
                                        std::chrono::nanoseconds queriedAt);

// The refresh that showed a paint the compositor had taken by flushed.
struct CompositionFrame {
    std::chrono::nanoseconds Onset{};
    std::uint64_t RefreshCount = 0;
    // A refresh at or after the due moment came before it.
    bool Missed = false;

    bool operator==(const CompositionFrame&) const = default;
};

// The first blank after flushed on the report's grid of blanks: the compositor puts what it
// composed on the screen at the next blank, and the grid reaches back and forth from the
// reported blank by whole periods. Only for a report that CheckCompositionTiming finds usable.
CompositionFrame FrameAfterFlush(const CompositionTiming& timing, std::chrono::nanoseconds flushed,
                                 std::chrono::nanoseconds due);

// A reading of the performance counter (QueryPerformanceCounter) on our clock, given one reading
// of each taken together and the counter's frequency in counts a second.
std::chrono::nanoseconds PerformanceCountOnOurClock(std::int64_t count, std::int64_t countNow,
                                                    std::chrono::nanoseconds clockNow,
                                                    std::int64_t frequency);

} // namespace kelvora
