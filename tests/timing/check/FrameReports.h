#pragma once

#include <cstdint>
#include <vector>

#include "timing/check/TimingMeasurements.h"

namespace kelvora {

// Frame reports one count apart whose intervals alternate between period + swing and
// period - swing, so their standard deviation is close to the swing.
inline std::vector<FrameReport> AlternatingFrames(int count, std::int64_t periodUs,
                                                  std::int64_t swingUs = 0) {
    std::vector<FrameReport> frames;
    std::int64_t ust = 1'000'000;
    for (int i = 0; i < count; ++i) {
        frames.push_back({ust, static_cast<std::uint64_t>(1000 + i)});
        ust += periodUs + (i % 2 == 0 ? swingUs : -swingUs);
    }
    return frames;
}

} // namespace kelvora
