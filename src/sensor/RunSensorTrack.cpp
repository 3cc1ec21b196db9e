/*
 * Keeps a sliding stretch of the sensor's recording and finds each trial's events in it. Add
 * appends samples and stamps, Covers tells whether the recording reaches past the trial's last
 * event, Sense cuts out the trial's slice and has it analysed, and ForgetBefore drops the old
 * part. Stamps and firstFrame count frames from the start of the stream, while indexes into the
 * kept samples start at firstFrame. A trial has to be sensed before its samples are forgotten.
 */
#include "sensor/RunSensorTrack.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "sensor/ChainAnalysis.h"

namespace kelvora {

namespace {

// The trial's events the sensor listens for, and where each one's finding goes.
struct ListenedEvent {
    std::chrono::nanoseconds Moment;
    // A pointer to member, so that Sense can store a finding without knowing which kind of event
    // it belongs to.
    std::optional<std::chrono::nanoseconds> SensedMoments::*Finding;
};

std::vector<ListenedEvent> ListenedEvents(ChainCheckKind kind, const TrialMoments& trial) {
    std::vector<ListenedEvent> events;
    const auto listen = [&events](const std::optional<std::chrono::nanoseconds>& moment,
                                  std::optional<std::chrono::nanoseconds> SensedMoments::*finding) {
        // A moment the trial does not have is not listened for, so the list may be empty.
        if (moment) {
            events.push_back({*moment, finding});
        }
    };
    if (kind == ChainCheckKind::Light) {
        listen(trial.Onset, &SensedMoments::Light);
    } else {
        listen(trial.Release, &SensedMoments::ReleaseClick);
        listen(trial.SecondPress, &SensedMoments::SecondPressClick);
    }
    return events;
}

// The earliest and the latest moment at which the sensor may find an event recorded then.
std::chrono::nanoseconds EarliestSensed(const ChainCheckRule& rule, std::chrono::nanoseconds at) {
    // The sides of the window swap when the sensor comes first: for an event at 1000 ms and lags
    // of 5 to 40 ms, the click may lie from 960 to 995 ms.
    return rule.Order == ChainOrder::SensorAfterProgram ? at + rule.Window.Shortest
                                                        : at - rule.Window.Longest;
}

std::chrono::nanoseconds LatestSensed(const ChainCheckRule& rule, std::chrono::nanoseconds at) {
    return rule.Order == ChainOrder::SensorAfterProgram ? at + rule.Window.Longest
                                                        : at - rule.Window.Shortest;
}

// The stream's frame captured at the moment, rounded down.
std::int64_t FrameAt(const FrameClock& clock, std::chrono::nanoseconds moment) {
    // The floor matters for moments before the origin: half a frame earlier gives -1, where the
    // cast alone would give 0.
    return clock.OriginFrame + static_cast<std::int64_t>(std::floor(
                                   static_cast<double>((moment - clock.OriginTime).count()) /
                                   clock.NanosecondsPerFrame));
}

} // namespace

void RunSensorTrack::Add(AudioRecording taken) {
    kept.Path = taken.Path;
    kept.LostFrames += taken.LostFrames;
    kept.Samples.insert(kept.Samples.end(), taken.Samples.begin(), taken.Samples.end());
    kept.Stamps.insert(kept.Stamps.end(), taken.Stamps.begin(), taken.Stamps.end());
}

std::optional<FrameClock> RunSensorTrack::Clock() const {
    // Fitted anew from the kept stamps at each call, so the same moment may map to a slightly
    // different frame after more stamps arrive.
    return FitFrameClock(kept.Stamps, kept.Path.SampleRate);
}

bool RunSensorTrack::Covers(const TrialMoments& trial) const {
    const std::vector<ListenedEvent> events = ListenedEvents(kind, trial);
    // With nothing to listen for there is nothing to wait for.
    if (events.empty()) {
        return true;
    }
    const std::optional<FrameClock> clock = Clock();
    if (!clock) {
        return false;
    }
    const ChainCheckRule& rule = RuleOf(kind);
    const auto last = std::ranges::max(events, {}, &ListenedEvent::Moment).Moment;
    // The time of the frame just after the last kept sample.
    const auto recordedUntil =
        clock->TimeOf(static_cast<double>(firstFrame + std::ssize(kept.Samples)));
    return recordedUntil > LatestSensed(rule, last);
}

SensedMoments RunSensorTrack::Sense(const TrialMoments& trial) const {
    SensedMoments sensed;
    const std::vector<ListenedEvent> events = ListenedEvents(kind, trial);
    const std::optional<FrameClock> clock = Clock();
    // The press is needed because the quiet that sets the threshold is taken from after it.
    if (events.empty() || !trial.Press || !clock) {
        return sensed;
    }
    const ChainCheckRule& rule = RuleOf(kind);
    const auto first = std::ranges::min(events, {}, &ListenedEvent::Moment).Moment;
    const auto last = std::ranges::max(events, {}, &ListenedEvent::Moment).Moment;
    const auto quietStart = *trial.Press + QuietAfterPress;
    // The detector wants the hold-off's quiet before its first onset too.
    const auto quietEnd = EarliestSensed(rule, first) - rule.Detection.HoldOff;
    // Too little quiet gives no usable threshold, so the trial's findings stay empty.
    if (quietEnd - quietStart < ShortestTrialQuiet) {
        return sensed;
    }
    const std::int64_t keptEnd = firstFrame + std::ssize(kept.Samples);
    const std::int64_t sliceStart = std::clamp(FrameAt(*clock, quietStart), firstFrame, keptEnd);
    // The end is exclusive and FrameAt rounds down: a moment at frame 10.4 gives 12, which keeps
    // frame 11, the sample after the moment that a crossing there is interpolated with.
    const std::int64_t sliceEnd =
        std::clamp(FrameAt(*clock, LatestSensed(rule, last)) + 2, sliceStart, keptEnd);
    AudioRecording slice;
    slice.Path = kept.Path;
    const auto samples = kept.Samples.begin() + (sliceStart - firstFrame);
    slice.Samples.assign(samples, samples + (sliceEnd - sliceStart));
    for (const FrameStamp& stamp : kept.Stamps) {
        // Sample 0 of the slice is stream frame sliceStart, so the stamps are shifted alike. Those
        // from before the slice become negative and still help to fit the line.
        slice.Stamps.push_back({stamp.Frame - sliceStart, stamp.Time});
    }
    std::vector<std::chrono::nanoseconds> recorded;
    recorded.reserve(events.size());
    for (const ListenedEvent& event : events) {
        recorded.push_back(event.Moment);
    }
    const ChainAnalysis analysis =
        AnalyseChain(kind, slice, FrameAt(*clock, quietEnd) - sliceStart, recorded);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Lags come one per recorded event and in the same order, which lets i index both lists.
        if (const auto& lag = analysis.Matches.Lags[i]) {
            // Turns the lag back into a moment on the clock: a release at 1000 ms with a lag of 12
            // ms was heard at 988 ms.
            sensed.*events[i].Finding = rule.Order == ChainOrder::SensorAfterProgram
                                            ? events[i].Moment + *lag
                                            : events[i].Moment - *lag;
        }
    }
    return sensed;
}

void RunSensorTrack::ForgetBefore(std::chrono::nanoseconds moment) {
    const std::optional<FrameClock> clock = Clock();
    if (!clock) {
        return;
    }
    // Clamped to the kept stretch: a moment before it drops nothing, one past its end empties the
    // samples.
    const std::int64_t frame =
        std::clamp(FrameAt(*clock, moment), firstFrame, firstFrame + std::ssize(kept.Samples));
    kept.Samples.erase(kept.Samples.begin(), kept.Samples.begin() + (frame - firstFrame));
    // Moves together with the erase, or each later index into the samples would be off.
    firstFrame = frame;
    // The stamps before it go too, but for the last, which keeps a clock when no newer one came.
    const auto newer = std::ranges::find_if(
        kept.Stamps, [frame](const FrameStamp& stamp) { return stamp.Frame >= frame; });
    // With stamps at frames 100, 200 and 300 and a cut at 250, those at 200 and 300 stay. If the
    // first stamp is already at or past the cut, none goes, and there is no earlier one to step
    // back to.
    kept.Stamps.erase(kept.Stamps.begin(), newer == kept.Stamps.begin() ? newer : std::prev(newer));
}

} // namespace kelvora
