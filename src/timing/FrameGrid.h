#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace kelvora {

// A frame the display server reported: its counter and when it began on the monotonic clock.
struct FrameSample {
    std::chrono::nanoseconds Ust{};
    std::uint64_t Msc = 0;

    bool operator==(const FrameSample&) const = default;
};

inline constexpr std::chrono::nanoseconds NominalFramePeriod{16'666'667};

// The display's frame grid as learnt from reported frames: the latest one, and the period over
// the longest span seen. Frames from before a counter reset or a change of display start anew.
class FrameGrid {
public:
    void Add(const FrameSample& frame);
    std::optional<FrameSample> Latest() const { return latest_; }
    // The nominal period until two frames have been seen.
    std::chrono::nanoseconds Period() const;

private:
    std::optional<FrameSample> first_;
    std::optional<FrameSample> latest_;
};

// How long after the due moment a presentation may go unreported before the circle is shown
// without the display's frame: a few frames, and never less than a tenth of a second, so that a
// busy server is waited for but a window the server no longer shows does not stop the trial.
std::chrono::nanoseconds PresentationDeadline(std::chrono::nanoseconds period);

// The first frame after the anchor that begins at or after the due moment.
std::uint64_t TargetFrame(const FrameSample& anchor, std::chrono::nanoseconds period,
                          std::chrono::nanoseconds due);

} // namespace kelvora
