#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace kelvora {

// What a Wayland compositor reported of a commit it showed: when the frame with it began to be
// shown, on the compositor's presentation clock, the output's refresh period (zero when the
// output has none, as a display refreshed at will), the frame counter and how it was shown.
struct PresentedFrame {
    std::chrono::nanoseconds Stamp{};
    std::chrono::nanoseconds Refresh{};
    std::uint64_t Sequence = 0;
    std::uint32_t Flags = 0;

    bool operator==(const PresentedFrame&) const = default;
};

// The flags of a presentation, as the protocol numbers them.
namespace presentation_flags {
inline constexpr std::uint32_t Vsync = 0x1;
inline constexpr std::uint32_t HardwareClock = 0x2;
inline constexpr std::uint32_t HardwareCompletion = 0x4;
inline constexpr std::uint32_t ZeroCopy = 0x8;
} // namespace presentation_flags

// The presented event's fields, split into 32-bit halves on the wire, as one frame.
PresentedFrame DecodePresented(std::uint32_t secondsHigh, std::uint32_t secondsLow,
                               std::uint32_t nanoseconds, std::uint32_t refresh,
                               std::uint32_t sequenceHigh, std::uint32_t sequenceLow,
                               std::uint32_t flags);

// Stamps on the stopwatch's own clock are onsets as they are; those on the monotonic clock
// without the time service's slewing are carried over by the two clocks' offset, read when the
// stamp arrives, a frame or so after it was taken: the clocks drift apart by at most half a
// millisecond a second, so by microseconds in that time. Other clocks jump when set.
bool PresentationClockUsable(std::uint32_t clockId);
// A stamp on the presentation clock moved onto the stopwatch's clock, given one reading of each
// taken together.
std::chrono::nanoseconds OnStopwatchClock(std::chrono::nanoseconds stamp,
                                          std::chrono::nanoseconds presentationClockNow,
                                          std::chrono::nanoseconds stopwatchNow);
// The clock's name as the C library spells it, or its number.
std::string PresentationClockName(std::uint32_t clockId);

// The display signalled that it took the frame and the stamp is its clock's. A compositor that
// paces a virtual screen by a timer may claim the signal alone.
bool HardwareTimed(std::uint32_t flags);
// The client's picture went to the screen as it was, not copied into the compositor's.
bool ShownWithoutCopy(std::uint32_t flags);

// When to commit the frame with the circle so that it lands in the first frame that begins at or
// after the due moment, predicted from the last frame the compositor reported.
struct CommitPlan {
    // Where that frame begins.
    std::chrono::nanoseconds TargetFrame{};
    // Just after the frame before it began: too late for that one, in time for the target.
    std::chrono::nanoseconds CommitAt{};

    bool operator==(const CommitPlan&) const = default;
};

inline constexpr std::chrono::nanoseconds CommitMargin = std::chrono::milliseconds(2);

CommitPlan PlanStimulusCommit(const PresentedFrame& last, std::chrono::nanoseconds due);

// The refresh period the plan uses: the reported one, the nominal one when the output has none.
std::chrono::nanoseconds PlanningPeriod(const PresentedFrame& last);

} // namespace kelvora
