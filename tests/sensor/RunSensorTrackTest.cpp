#include "sensor/RunSensorTrack.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "SyntheticRecording.h"

namespace kelvora {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Moment = std::optional<nanoseconds>;

constexpr double NominalRate = 48000;
constexpr std::int64_t Period = 256;
// Within one sample of the crossing.
constexpr nanoseconds Tolerance(25'000);

// One trial of a run: its recorded moments in ms since the recording began, and how far from
// each the sensor's onset lies (after the onset for the light, before the stamp for a click);
// an empty lag: the sensor found nothing of that event.
struct TrialRow {
    double Press = 0;
    std::optional<double> Onset = std::nullopt;
    std::optional<double> Release = std::nullopt;
    std::optional<double> SecondPress = std::nullopt;
    std::optional<double> LightLag = std::nullopt;
    std::optional<double> ReleaseLead = std::nullopt;
    std::optional<double> SecondPressLead = std::nullopt;
};

struct RunCase {
    const char* name;
    ChainCheckKind kind;
    double driftPpm;
    std::vector<TrialRow> trials;
    // Onsets of nothing the program recorded, ms: a flicker, a knock on the desk.
    std::vector<double> extra;
};

nanoseconds At(double ms) {
    return std::chrono::hours(20) + nanoseconds(std::llround(ms * 1e6));
}

Moment MomentOf(const std::optional<double>& ms) {
    return ms ? Moment(At(*ms)) : std::nullopt;
}

TrialMoments MomentsOf(const TrialRow& row) {
    return {At(row.Press), MomentOf(row.Onset), MomentOf(row.Release), MomentOf(row.SecondPress),
            std::nullopt,  std::nullopt};
}

// What the sensor should find, ms, as the table says.
SensedMoments Expected(const TrialRow& row) {
    SensedMoments sensed;
    if (row.Onset && row.LightLag) {
        sensed.Light = At(*row.Onset + *row.LightLag);
    }
    if (row.Release && row.ReleaseLead) {
        sensed.ReleaseClick = At(*row.Release - *row.ReleaseLead);
    }
    if (row.SecondPress && row.SecondPressLead) {
        sensed.SecondPressClick = At(*row.SecondPress - *row.SecondPressLead);
    }
    return sensed;
}

// The sound card's recording of the run, on a card whose clock runs driftPpm off the computer's,
// handed over in the capture's takes of a tenth of a second.
class SimulatedRun {
public:
    explicit SimulatedRun(const RunCase& run) : rate(NominalRate * (1 + run.driftPpm / 1e6)) {
        double end = 0;
        std::vector<double> starts;
        for (const TrialRow& row : run.trials) {
            end = std::max({end, row.Press, row.SecondPress.value_or(0), row.Release.value_or(0),
                            row.Onset.value_or(0)});
            const SensedMoments sensed = Expected(row);
            for (const Moment& moment :
                 {sensed.Light, sensed.ReleaseClick, sensed.SecondPressClick}) {
                if (moment) {
                    starts.push_back(FrameOf(*moment));
                }
            }
            if (run.kind == ChainCheckKind::Click) {
                // The press's own click, which no row takes.
                starts.push_back(FrameOf(At(row.Press)));
            }
        }
        for (const double ms : run.extra) {
            starts.push_back(FrameOf(At(ms)));
        }
        const auto frames = static_cast<std::int64_t>(FrameOf(At(end + 1000)));
        samples =
            run.kind == ChainCheckKind::Light
                ? test::LightRecording(frames, starts,
                                       {.Amplitude = 0.5, .HoldFrames = 9600, .NoiseSd = 0.002})
                : test::ClickRecording(frames, starts, {.NoiseSd = 0.002});
    }

    // Hands the track everything recorded until the moment.
    void TakeUntil(RunSensorTrack& track, nanoseconds moment) {
        const auto until =
            std::min<std::int64_t>(std::ssize(samples), static_cast<std::int64_t>(FrameOf(moment)));
        while (taken < until) {
            AudioRecording take;
            take.Path = {"simulated", NominalRate, FrameTiming::HardwareStamps, Period,
                         std::nullopt};
            const std::int64_t end = std::min(until, taken + 4800);
            take.Samples.assign(samples.begin() + taken, samples.begin() + end);
            for (std::int64_t frame = taken + Period - 1; frame < end; frame += Period) {
                take.Stamps.push_back(
                    {frame,
                     At(0) + nanoseconds(std::llround(static_cast<double>(frame) / rate * 1e9))});
            }
            taken = end;
            track.Add(std::move(take));
        }
    }

private:
    double FrameOf(nanoseconds moment) const {
        return static_cast<double>((moment - At(0)).count()) * 1e-9 * rate;
    }

    double rate;
    std::vector<float> samples;
    std::int64_t taken = 0;
};

void ExpectNear(const Moment& found, const Moment& expected, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(found.has_value(), expected.has_value());
    if (expected) {
        EXPECT_LE(std::chrono::abs(*found - *expected), Tolerance)
            << (*found - *expected).count() << " ns off";
    }
}

void PrintTo(const RunCase& run, std::ostream* out) {
    *out << run.name;
}

class RunSensorTrackTest : public ::testing::TestWithParam<RunCase> {};

// Each trial is sensed once the recording covers it, as a run does, and what came before it is
// forgotten as the next trial starts.
TEST_P(RunSensorTrackTest, EachTrialTakesItsOwnOnsets) {
    const RunCase& run = GetParam();
    SimulatedRun recording(run);
    RunSensorTrack track(run.kind);
    for (const TrialRow& row : run.trials) {
        const TrialMoments moments = MomentsOf(row);
        const nanoseconds last = std::max({*moments.Press, moments.Onset.value_or(nanoseconds{}),
                                           moments.Release.value_or(nanoseconds{}),
                                           moments.SecondPress.value_or(nanoseconds{})});
        recording.TakeUntil(track, last);
        recording.TakeUntil(track, last + milliseconds(300));
        ASSERT_TRUE(track.Covers(moments));
        const SensedMoments found = track.Sense(moments);
        const SensedMoments expected = Expected(row);
        ExpectNear(found.Light, expected.Light, "light");
        ExpectNear(found.ReleaseClick, expected.ReleaseClick, "release");
        ExpectNear(found.SecondPressClick, expected.SecondPressClick, "second press");
        track.ForgetBefore(last + milliseconds(300));
    }
}

const RunCase RunCases[] = {
    {"LightOfEveryDisc",
     ChainCheckKind::Light,
     0,
     {{.Press = 1000, .Onset = 2500, .Release = 2800, .SecondPress = 3000, .LightLag = 20},
      {.Press = 4000, .Onset = 5200, .Release = 5500, .SecondPress = 5700, .LightLag = 23.5},
      {.Press = 6500, .Onset = 8000, .Release = 8300, .SecondPress = 8600, .LightLag = 18.25}},
     {}},
    {"AMissedFlashAndFlickerBesideTheDiscs",
     ChainCheckKind::Light,
     0,
     {{.Press = 1000, .Onset = 2500, .Release = 2800, .SecondPress = 3000},
      {.Press = 4000, .Onset = 5200, .Release = 5500, .SecondPress = 5700, .LightLag = 30}},
     // In the dark of a trial whose disc the sensor missed, between the trials, and after the
     // second disc's window.
     {2000, 3500, 5600}},
    {"ALightLongBeforeTheDiscIsNotItsOnset",
     ChainCheckKind::Light,
     0,
     {{.Press = 1000, .Onset = 2500, .Release = 2800, .SecondPress = 3000, .LightLag = 20},
      {.Press = 4000, .Onset = 5200, .Release = 5500, .SecondPress = 5700}},
     {4900}},
    {"ATrialCancelledEarlyShowsNoDisc",
     ChainCheckKind::Light,
     0,
     {{.Press = 1000, .Release = 1900},
      {.Press = 3000, .Onset = 4500, .Release = 4800, .SecondPress = 5000, .LightLag = 20}},
     {}},
    {"TooLittleDarkBeforeTheDisc",
     ChainCheckKind::Light,
     0,
     {{.Press = 1000, .Onset = 1150, .Release = 1450, .SecondPress = 1650},
      {.Press = 3000, .Onset = 4500, .Release = 4800, .SecondPress = 5000, .LightLag = 20}},
     {}},
    // 300 ppm: 18 ms by the end of a minute, had the frames been placed at the nominal rate.
    {"ACardThatRunsFast",
     ChainCheckKind::Light,
     300,
     {{.Press = 1000, .Onset = 2500, .Release = 2800, .SecondPress = 3000, .LightLag = 20},
      {.Press = 30000, .Onset = 31000, .Release = 31300, .SecondPress = 31500, .LightLag = 20},
      {.Press = 58000, .Onset = 59500, .Release = 59800, .SecondPress = 60000, .LightLag = 20}},
     {}},
    {"ClicksOfTheReleaseAndTheRightPress",
     ChainCheckKind::Click,
     0,
     {{.Press = 1000,
       .Onset = 2500,
       .Release = 2800,
       .SecondPress = 3000,
       .ReleaseLead = 8,
       .SecondPressLead = 12.5},
      {.Press = 4000,
       .Onset = 5200,
       .Release = 5450,
       .SecondPress = 5700,
       .ReleaseLead = 2,
       .SecondPressLead = 40}},
     {}},
    {"AMissedClickAKnockAndAnAbandonedTrial",
     ChainCheckKind::Click,
     -150,
     {{.Press = 1000, .Onset = 2500, .Release = 2800, .SecondPress = 3000, .ReleaseLead = 8},
      {.Press = 4000, .Onset = 5200, .Release = 5450, .ReleaseLead = 9}},
     // Between the release and the right press, far from both.
     {2900}},
    // The press's click lies within half a second of the release, in the quiet's reach.
    {"AQuickReleaseAfterThePressClick",
     ChainCheckKind::Click,
     0,
     {{.Press = 1000,
       .Onset = 1200,
       .Release = 1500,
       .SecondPress = 1700,
       .ReleaseLead = 8,
       .SecondPressLead = 8}},
     {}},
    {"AnEarlyReleaseIsHeardToo",
     ChainCheckKind::Click,
     0,
     {{.Press = 1000, .Release = 1700, .ReleaseLead = 6}},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Runs, RunSensorTrackTest, ::testing::ValuesIn(RunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A row waits until the recording reaches past its events' windows: the light up to a quarter
// second after the onset, a click a few milliseconds after the stamp.
TEST(RunSensorTrack, CoversATrialOnceItsWindowsAreRecorded) {
    const RunCase run{
        "Light",
        ChainCheckKind::Light,
        0,
        {{.Press = 1000, .Onset = 2500, .Release = 2800, .SecondPress = 3000, .LightLag = 20}},
        {}};
    SimulatedRun recording(run);
    RunSensorTrack track(ChainCheckKind::Light);
    const TrialMoments moments = MomentsOf(run.trials.front());
    EXPECT_FALSE(track.Covers(moments)) << "nothing recorded";
    recording.TakeUntil(track, At(2700));
    EXPECT_FALSE(track.Covers(moments));
    recording.TakeUntil(track, At(2800));
    EXPECT_TRUE(track.Covers(moments));
    EXPECT_TRUE(
        track.Covers({At(1000), std::nullopt, At(1900), std::nullopt, std::nullopt, std::nullopt}))
        << "a trial without a disc waits for no light";
}

} // namespace
} // namespace kelvora
