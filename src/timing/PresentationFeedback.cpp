/*
 * Turns a compositor's presentation report into times and plans the next commit from it. Decoded
 * stamps are on the presentation clock and need OnStopwatchClock before they are compared with
 * stopwatch times. The planner does no conversion, so the last frame and the due moment must share
 * a clock.
 */
#include "timing/PresentationFeedback.h"

#include "timing/FrameGrid.h"

namespace kelvora {

namespace {

using std::chrono::nanoseconds;

std::uint64_t Join(std::uint32_t high, std::uint32_t low) {
    constexpr unsigned HalfBits = 32;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(high) << HalfBits) | low;
}

} // namespace

PresentedFrame DecodePresented(std::uint32_t secondsHigh, std::uint32_t secondsLow,
                               std::uint32_t nanoseconds, std::uint32_t refresh,
                               std::uint32_t sequenceHigh, std::uint32_t sequenceLow,
                               std::uint32_t flags) {
    const auto seconds =
        std::chrono::seconds(static_cast<std::int64_t>(Join(secondsHigh, secondsLow)));
    return {
        .Stamp = seconds + std::chrono::nanoseconds(nanoseconds),
        .Refresh = std::chrono::nanoseconds(refresh),
        .Sequence = Join(sequenceHigh, sequenceLow),
        .Flags = flags,
    };
}

nanoseconds OnStopwatchClock(nanoseconds stamp, nanoseconds presentationClockNow,
                             nanoseconds stopwatchNow) {
    return stamp + (stopwatchNow - presentationClockNow);
}

bool HardwareTimed(std::uint32_t flags) {
    constexpr std::uint32_t both =
        presentation_flags::HardwareClock | presentation_flags::HardwareCompletion;
    return (flags & both) == both;
}

bool ShownWithoutCopy(std::uint32_t flags) {
    return (flags & presentation_flags::ZeroCopy) != 0;
}

nanoseconds PlanningPeriod(const PresentedFrame& last) {
    // The planner divides by this period, so a zero must not get through.
    return last.Refresh > nanoseconds::zero() ? last.Refresh : NominalFramePeriod;
}

CommitPlan PlanStimulusCommit(const PresentedFrame& last, nanoseconds due) {
    const nanoseconds period = PlanningPeriod(last);
    // Whole periods after the last frame, rounded up, and at least the next one.
    const auto ahead = due - last.Stamp;
    // With a 10 ms period and due 25 ms after the last frame, this gives 3: target at 30 ms,
    // commit at 22 ms. Due at exactly 20 ms gives 2, thanks to the nanosecond taken off.
    const std::int64_t frames = ahead <= period ? 1 : (ahead + period - nanoseconds(1)) / period;
    const nanoseconds target = last.Stamp + frames * period;
    return {.TargetFrame = target, .CommitAt = target - period + CommitMargin};
}

} // namespace kelvora
