/*
 * Fits a display's refresh period from reported frames with a running least-squares line of start
 * time against counter, and works out which counter value a due moment falls on. Add feeds both
 * the fit and a short window of recent frames. Anchor projects that window onto the latest counter
 * with the fitted period, and TargetFrame counts whole periods on from such an anchor.
 */
#include "timing/FrameGrid.h"

#include <algorithm>
#include <cmath>

namespace kelvora {

namespace {

using std::chrono::nanoseconds;

// Periods outside this range come from a counter that jumped, not from a display.
constexpr nanoseconds ShortestPeriod{2'000'000};
constexpr nanoseconds LongestPeriod{100'000'000};
// Enough reports to outvote one that came a millisecond early or late, few enough to be the
// last few trials' frames.
constexpr std::size_t RecentFrames = 9;

} // namespace

void FrameGrid::Add(const FrameSample& frame) {
    // A counter or stamp that does not move on restarts the grid. Testing first_ before the rest
    // keeps recent_.back() off an empty vector, since StartAnew fills both together.
    if (!first_ || frame.Msc <= recent_.back().Msc || frame.Ust <= recent_.back().Ust) {
        StartAnew(frame);
        return;
    }
    const auto sinceFirst = frame.Ust - first_->Ust;
    // The mean since the first frame, so 60 counts over one second give 16.67 ms. The test above
    // makes the unsigned difference at least 1, which rules out a division by zero.
    const auto meanPeriod = sinceFirst / static_cast<std::int64_t>(frame.Msc - first_->Msc);
    if (meanPeriod < ShortestPeriod || meanPeriod > LongestPeriod) {
        StartAnew(frame);
        return;
    }
    const auto frames = static_cast<double>(frame.Msc - first_->Msc);
    const auto elapsed = static_cast<double>(sinceFirst.count());
    count_ += 1;
    const double framesFromMean = frames - meanFrames_;
    meanFrames_ += framesFromMean / count_;
    meanNanoseconds_ += (elapsed - meanNanoseconds_) / count_;
    // The deviation from the old mean times the deviation from the new one is this frame's exact
    // share, so the means must be updated in between. For counters 0 and 1 the sum becomes 1 * (1
    // - 0.5) = 0.5.
    framesSquares_ += framesFromMean * (frames - meanFrames_);
    framesByNanoseconds_ += framesFromMean * (elapsed - meanNanoseconds_);
    recent_.push_back(frame);
    if (recent_.size() > RecentFrames) {
        recent_.erase(recent_.begin());
    }
}

void FrameGrid::StartAnew(const FrameSample& frame) {
    first_ = frame;
    recent_.assign(1, frame);
    // The first frame is itself the point (0, 0) of the fit, so it counts as one sample while the
    // means and sums are zero.
    count_ = 1;
    meanFrames_ = 0;
    meanNanoseconds_ = 0;
    framesSquares_ = 0;
    framesByNanoseconds_ = 0;
}

std::chrono::nanoseconds FrameGrid::Period() const {
    if (framesSquares_ <= 0) {
        return NominalFramePeriod;
    }
    return nanoseconds(std::llround(framesByNanoseconds_ / framesSquares_));
}

std::optional<FrameSample> FrameGrid::Anchor() const {
    if (recent_.empty()) {
        return std::nullopt;
    }
    const FrameSample& latest = recent_.back();
    const nanoseconds period = Period();
    std::vector<nanoseconds> starts;
    for (const FrameSample& frame : recent_) {
        // Each recent frame votes for where the latest one began: a frame 3 counts back with a 10
        // ms period adds 30 ms to its own stamp.
        starts.push_back(frame.Ust + period * static_cast<std::int64_t>(latest.Msc - frame.Msc));
    }
    std::ranges::sort(starts);
    const std::size_t middle = starts.size() / 2;
    const nanoseconds start =
        starts.size() % 2 == 1 ? starts[middle] : (starts[middle - 1] + starts[middle]) / 2;
    return FrameSample{start, latest.Msc};
}

nanoseconds PresentationDeadline(nanoseconds period) {
    constexpr nanoseconds Shortest{100'000'000};
    constexpr int Frames = 4;
    // At 16.67 ms four periods are 66.7 ms and the 100 ms hold; above 25 ms a period the four
    // frames decide.
    return std::max(Shortest, Frames * period);
}

std::uint64_t TargetFrame(const FrameSample& anchor, nanoseconds period, nanoseconds due) {
    if (due <= anchor.Ust || period <= nanoseconds::zero()) {
        return anchor.Msc + 1;
    }
    const auto ahead = due - anchor.Ust;
    // Whole periods, rounded up: the frame that begins at or after the due moment.
    const auto frames = (ahead + period - nanoseconds(1)) / period;
    // With a 10 ms period, a due moment 25 ms ahead gives 3 frames, and one exactly 20 ms ahead
    // gives 2.
    return anchor.Msc + static_cast<std::uint64_t>(frames);
}

} // namespace kelvora
