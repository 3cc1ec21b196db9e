#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sensor/AudioRecording.h"
#include "sensor/ChainCheckRule.h"
#include "sensor/FrameClock.h"
#include "sensor/LagSummary.h"
#include "sensor/OnsetDetector.h"

namespace kelvora {

// Everything a check found, for its report and its plot.
struct ChainAnalysis {
    ChainCheckKind Kind = ChainCheckKind::Light;
    AudioPath Path;
    std::int64_t LostFrames = 0;
    // None when the stamps place no frame.
    std::optional<FrameClock> Clock;
    OnsetThreshold Threshold;
    std::int64_t ClippedSamples = 0;
    double LargestDeviation = 0;
    // Each onset the sensor found, on the monotonic clock.
    std::vector<std::chrono::nanoseconds> Sensed;
    OnsetMatches Matches;
    LagSummary Lags;
};

// The first quietFrames of the recording are the dark screen or the silence before the first
// event; the onsets are looked for in the rest and matched with those the program recorded on
// the monotonic clock. The threshold comes from the quiet's last ThresholdQuiet only: a sensor
// that saw the white page before the check covered it takes a moment to settle in the dark.
inline constexpr std::chrono::milliseconds ThresholdQuiet{500};

ChainAnalysis AnalyseChain(ChainCheckKind kind, const AudioRecording& recording,
                           std::int64_t quietFrames,
                           std::span<const std::chrono::nanoseconds> recorded);

// How far a sensed onset may lie from the moment the audio path places it: the stamps' scatter
// and one sample, and a whole period more where only each buffer's arrival is known or ALSA's
// status, whose position may move once a period, places the frames.
std::chrono::nanoseconds PlacementUncertainty(const AudioPath& path,
                                              const std::optional<FrameClock>& clock);

} // namespace kelvora
