#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "TrialComparison.h"

namespace kelvora::bench {

// A presentation the X server reported for the program's window: its frame and the stamp it
// gave that frame.
struct ReportedFrame {
    std::uint64_t msc = 0;
    std::chrono::nanoseconds ust{};
};

// Where Xvfb's simulated frame is due: frame m at m whole intervals of 1 s / rate, truncated to
// microseconds, of the monotonic clock. The server reports it when its millisecond timer fires,
// which may be a little before or after.
std::chrono::nanoseconds SimulatedFrameStart(std::uint64_t msc, int framesPerSecond);

// The onset lateness of a trial shown by a reported frame, cut where each side's part ends.
struct OnsetParts {
    // The chosen frame's due start minus the due moment (left press + delay): 0 to one period
    // when the program took the first frame at or after the due moment. The program's part.
    Sample frameChoice;
    // The server's stamp of that frame minus the frame's due start: the simulated clock's part.
    Sample frameStampLateness;
    // The observer's sight of the disc minus the server's stamp: the observer's part.
    Sample sightAfterStamp;
    // The server's stamp minus the due moment: the onset the program records, against the bound.
    Sample stampedLateness;
    // Frames between the first one due at or after the due moment and the chosen one: 0 when
    // the program chose right, 1 when it waited a frame more, -1 when it took one due before.
    std::int64_t framesPastFirst = 0;
};

// The frame that showed the disc is the last one reported no later than the observer saw it.
std::optional<ReportedFrame> FrameThatShowedTheDisc(const std::vector<ReportedFrame>& reported,
                                                    const e2e::Sighting& sighting);

OnsetParts SplitOnset(const ObservedTrial& observed, const ReportedFrame& frame,
                      std::chrono::milliseconds delay, int framesPerSecond);

} // namespace kelvora::bench
