#include "timing/CompositionOnset.h"

#include "timing/FrameGrid.h"

namespace kelvora {

namespace {

using std::chrono::nanoseconds;

constexpr nanoseconds ShortestRefreshPeriod = std::chrono::milliseconds(4);
constexpr nanoseconds LongestRefreshPeriod = std::chrono::milliseconds(40);

// Whole periods from the reported blank to the last blank at or before the moment; negative
// before it.
std::int64_t BlanksUntil(const CompositionTiming& timing, nanoseconds moment) {
    const nanoseconds since = moment - timing.VBlank;
    const std::int64_t whole = since / timing.RefreshPeriod;
    return since < nanoseconds::zero() && since % timing.RefreshPeriod != nanoseconds::zero()
               ? whole - 1
               : whole;
}

} // namespace

CompositionCheck CheckCompositionTiming(const CompositionTiming& timing, nanoseconds queriedAt) {
    if (timing.RefreshCount == 0 && timing.FrameCount == 0) {
        return CompositionCheck::CountersZero;
    }
    if (timing.RefreshPeriod < ShortestRefreshPeriod ||
        timing.RefreshPeriod > LongestRefreshPeriod) {
        return CompositionCheck::PeriodOutOfRange;
    }
    if (timing.VBlank > queriedAt) {
        return CompositionCheck::VBlankAhead;
    }
    if (queriedAt - timing.VBlank > PresentationDeadline(timing.RefreshPeriod)) {
        return CompositionCheck::VBlankStale;
    }
    return CompositionCheck::Usable;
}

CompositionFrame FrameAfterFlush(const CompositionTiming& timing, nanoseconds flushed,
                                 nanoseconds due) {
    const std::int64_t shown = BlanksUntil(timing, flushed) + 1;
    // The first blank at or after the due moment.
    const std::int64_t beforeDue = BlanksUntil(timing, due - nanoseconds(1));
    const std::int64_t target = beforeDue + 1;
    return {timing.VBlank + shown * timing.RefreshPeriod,
            timing.RefreshCount + static_cast<std::uint64_t>(shown), shown > target};
}

nanoseconds PerformanceCountOnOurClock(std::int64_t count, std::int64_t countNow,
                                       nanoseconds clockNow, std::int64_t frequency) {
    const std::int64_t counts = count - countNow;
    // Whole seconds apart first, so that the product stays in range for any distance.
    const std::int64_t seconds = counts / frequency;
    const std::int64_t rest = counts % frequency;
    return clockNow + std::chrono::seconds(seconds) + nanoseconds(rest * 1'000'000'000 / frequency);
}

} // namespace kelvora
