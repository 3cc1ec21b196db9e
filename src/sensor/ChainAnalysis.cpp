/*
 * Turns a recording into sensed onsets and their lags. The quiet at the front sets the threshold,
 * the detector searches the rest, and the fitted clock gives each onset a time to match with the
 * recorded events. Without a clock nothing is sensed, and the matching gets an empty list.
 */
#include "sensor/ChainAnalysis.h"

#include <algorithm>
#include <cmath>

namespace kelvora {

ChainAnalysis AnalyseChain(ChainCheckKind kind, const AudioRecording& recording,
                           std::int64_t quietFrames,
                           std::span<const std::chrono::nanoseconds> recorded) {
    const ChainCheckRule& rule = RuleOf(kind);
    ChainAnalysis analysis;
    analysis.Kind = kind;
    analysis.Path = recording.Path;
    analysis.LostFrames = recording.LostFrames;
    analysis.Clock = FitFrameClock(recording.Stamps, recording.Path.SampleRate);
    const auto samples = std::span<const float>(recording.Samples);
    // The clamp makes a negative length no quiet, and one beyond the recording all of it.
    const auto quiet = samples.first(
        static_cast<std::size_t>(std::clamp<std::int64_t>(quietFrames, 0, std::ssize(samples))));
    // At 48000 Hz this is 24000 frames; a shorter quiet is used whole.
    const auto settledFrames = static_cast<std::size_t>(
        std::chrono::duration<double>(ThresholdQuiet).count() * recording.Path.SampleRate);
    analysis.Threshold =
        ThresholdFromQuiet(quiet.last(std::min(settledFrames, quiet.size())), rule.Detection);
    OnsetDetector detector(analysis.Threshold, rule.Detection, recording.Path.SampleRate);
    detector.Feed(samples.subspan(quiet.size()));
    analysis.ClippedSamples = detector.ClippedSamples();
    analysis.LargestDeviation = detector.LargestDeviation();
    if (analysis.Clock) {
        const auto latency = recording.Path.Latency.value_or(std::chrono::nanoseconds::zero());
        for (const double onset : detector.Onsets()) {
            // The detector was fed from the end of the quiet, so its frames are shifted by the
            // quiet's length to count from the recording's first. The latency comes off because
            // the frame was held that long before its stamp.
            analysis.Sensed.push_back(
                analysis.Clock->TimeOf(onset + static_cast<double>(quiet.size())) - latency);
        }
    }
    analysis.Matches = MatchOnsets(recorded, analysis.Sensed, rule.Order, rule.Window);
    analysis.Lags = SummariseLags(analysis.Matches);
    return analysis;
}

std::chrono::nanoseconds PlacementUncertainty(const AudioPath& path,
                                              const std::optional<FrameClock>& clock) {
    if (path.SampleRate <= 0) {
        return {};
    }
    double frames = 1;
    if (path.Timing == FrameTiming::ArrivalOnly || path.Timing == FrameTiming::StatusTimes) {
        frames += static_cast<double>(path.PeriodFrames);
    }
    // PipeWire's resampler at its default quality delays a frame by about three more than its
    // stream times say.
    constexpr double UncountedConverterFrames = 4;
    if (path.Resampled) {
        frames += UncountedConverterFrames;
    }
    const std::chrono::nanoseconds scatter = clock ? clock->Scatter : std::chrono::nanoseconds{};
    // At 48000 Hz with periods of 1024 frames, arrival times alone give 1025 frames, about 21.35
    // ms, before the scatter is added.
    return std::chrono::nanoseconds(std::llround(frames * 1e9 / path.SampleRate)) + scatter;
}

} // namespace kelvora
