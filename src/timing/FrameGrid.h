#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelvora {

// A frame the display server reported: its counter and when it began on the monotonic clock.
struct FrameSample {
    std::chrono::nanoseconds Ust{};
    std::uint64_t Msc = 0;

    bool operator==(const FrameSample&) const = default;
};

inline constexpr std::chrono::nanoseconds NominalFramePeriod{16'666'667};

// The display's frame grid as learnt from reported frames. A server whose frame clock runs on a
// coarse timer reports some frames early and some late, so no single report places the grid:
// the period is fitted over every frame since the grid began, and the latest frame's start is
// where most of the recent frames put it. Frames from before a counter reset or a change of
// display start anew.
class FrameGrid {
public:
    void Add(const FrameSample& frame);
    // The latest frame's counter with the start the grid gives it.
    std::optional<FrameSample> Anchor() const;
    // The nominal period until two frames have been seen.
    std::chrono::nanoseconds Period() const;

private:
    void StartAnew(const FrameSample& frame);

    std::optional<FrameSample> first_;
    // Oldest first, the latest last.
    std::vector<FrameSample> recent_;
    // Least-squares fit of start against counter, both relative to the first frame, kept as
    // running means and co-moments so that a long session costs nothing.
    double count_ = 0;
    double meanFrames_ = 0;
    double meanNanoseconds_ = 0;
    double framesSquares_ = 0;
    double framesByNanoseconds_ = 0;
};

// How long after the due moment a presentation may go unreported before the circle is shown
// without the display's frame: a few frames, and never less than a tenth of a second, so that a
// busy server is waited for but a window the server no longer shows does not stop the trial.
std::chrono::nanoseconds PresentationDeadline(std::chrono::nanoseconds period);

// The first frame after the anchor that begins at or after the due moment.
std::uint64_t TargetFrame(const FrameSample& anchor, std::chrono::nanoseconds period,
                          std::chrono::nanoseconds due);

} // namespace kelvora
