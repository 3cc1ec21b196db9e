/*
 * Cuts one trial's onset lateness into parts at two points: the frame's due start on the simulated
 * grid and the stamp it was reported with. FrameThatShowedTheDisc picks the frame, and SplitOnset
 * needs that choice as its input. The first three parts add up to the whole lateness, and the
 * fourth is the sum of the first two.
 */
#include "OnsetSplit.h"

namespace kelvora::bench {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

double Milliseconds(nanoseconds duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Integer division truncates: 60 frames per second give 16666 µs. The rate must lie between 1 and
// 1,000,000, since SplitOnset divides by this interval.
microseconds SimulatedInterval(int framesPerSecond) {
    return microseconds(1'000'000 / framesPerSecond);
}

} // namespace

nanoseconds SimulatedFrameStart(std::uint64_t msc, int framesPerSecond) {
    return SimulatedInterval(framesPerSecond) * static_cast<std::int64_t>(msc);
}

std::optional<ReportedFrame> FrameThatShowedTheDisc(const std::vector<ReportedFrame>& reported,
                                                    const e2e::Sighting& sighting) {
    std::optional<ReportedFrame> shown;
    for (const ReportedFrame& frame : reported) {
        // The list may be in any order; with equal stamps the earlier entry stays.
        if (frame.ust <= sighting.firstHit.after && (!shown || frame.ust > shown->ust)) {
            shown = frame;
        }
    }
    return shown;
}

OnsetParts SplitOnset(const ObservedTrial& observed, const ReportedFrame& frame,
                      std::chrono::milliseconds delay, int framesPerSecond) {
    // The press counts at its request, as in the other figures.
    const nanoseconds due = observed.leftPress.before + delay;
    const nanoseconds frameStart = SimulatedFrameStart(frame.msc, framesPerSecond);
    const nanoseconds interval = SimulatedInterval(framesPerSecond);
    const nanoseconds pressWidth = observed.leftPress.Width();
    const nanoseconds sightWidth = observed.discAppeared.Bounds().Width();
    // The first frame due at or after the due moment, by whole intervals rounded up.
    const auto firstMsc = (due.count() + interval.count() - 1) / interval.count();
    // At 100 frames per second a due moment of 25 ms gives firstMsc 3, so a chosen frame 4 yields
    // 1.
    return {
        {Milliseconds(frameStart - due), pressWidth},
        {Milliseconds(frame.ust - frameStart), nanoseconds::zero()},
        {Milliseconds(observed.discAppeared.Estimate() - frame.ust), sightWidth},
        {Milliseconds(frame.ust - due), pressWidth},
        static_cast<std::int64_t>(frame.msc) - firstMsc,
    };
}

} // namespace kelvora::bench
