#include "timing/FrameGrid.h"

#include <algorithm>

namespace kelvora {

namespace {

// Periods outside this range come from a counter that jumped, not from a display.
constexpr std::chrono::nanoseconds ShortestPeriod{2'000'000};
constexpr std::chrono::nanoseconds LongestPeriod{100'000'000};

} // namespace

void FrameGrid::Add(const FrameSample& frame) {
    if (first_ && (frame.Msc <= latest_->Msc || frame.Ust <= latest_->Ust)) {
        first_.reset();
    }
    if (first_) {
        const auto period =
            (frame.Ust - first_->Ust) / static_cast<std::int64_t>(frame.Msc - first_->Msc);
        if (period < ShortestPeriod || period > LongestPeriod) {
            first_.reset();
        }
    }
    if (!first_) {
        first_ = frame;
    }
    latest_ = frame;
}

std::chrono::nanoseconds FrameGrid::Period() const {
    if (!first_ || first_->Msc == latest_->Msc) {
        return NominalFramePeriod;
    }
    return (latest_->Ust - first_->Ust) / static_cast<std::int64_t>(latest_->Msc - first_->Msc);
}

std::chrono::nanoseconds PresentationDeadline(std::chrono::nanoseconds period) {
    constexpr std::chrono::nanoseconds Shortest{100'000'000};
    constexpr int Frames = 4;
    return std::max(Shortest, Frames * period);
}

std::uint64_t TargetFrame(const FrameSample& anchor, std::chrono::nanoseconds period,
                          std::chrono::nanoseconds due) {
    if (due <= anchor.Ust || period <= std::chrono::nanoseconds::zero()) {
        return anchor.Msc + 1;
    }
    const auto ahead = due - anchor.Ust;
    // Whole periods, rounded up: the frame that begins at or after the due moment.
    const auto frames = (ahead + period - std::chrono::nanoseconds(1)) / period;
    return anchor.Msc + static_cast<std::uint64_t>(frames);
}

} // namespace kelvora
