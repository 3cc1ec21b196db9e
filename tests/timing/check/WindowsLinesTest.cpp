/*
 * Checks the lines a report has only on Windows: compositor refresh, timer resolution and power
 * plan. WindowsLab supplies good readings, and each table row names a change to them, the quantity
 * to look at, its verdict and a part of its value. A single parameterised test runs the rows of
 * both tables. The last tests compare whole Windows and Linux reports for which lines they have
 * and in what order.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuantityVerdict.h"
#include "ReportFixtures.h"
#include "timing/check/TimingReport.h"
#include "timing/check/TimingReportText.h"
#include "timing/check/WindowsLines.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

// At ten million ticks a second one tick is 100 ns, so 10,000 ticks are a millisecond.
constexpr std::int64_t CounterHz = 10'000'000;
// 10,000,000 / 60 is 166,666.67, rounded to a whole tick: 16.67 ms.
constexpr std::int64_t SixtyHzTicks = 166'667;
// Lower case here, while a row below gives the same identifier in capitals. It is also the value
// expected when the plan has no name.
constexpr const char* HighPerformance = "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c";

// Vblanks a period apart, every other one late by the wobble: each interval is off its period
// by the wobble, one way or the other.
std::vector<std::int64_t> VBlanks(int count, std::int64_t period, std::int64_t wobble = 0) {
    std::vector<std::int64_t> ticks;
    ticks.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The start lies beyond 32 bits, so tick values must be kept in 64. With a period of 100
        // and a wobble of 10 the offsets are 0, 110, 200, 310, and the intervals 110, 90, 110: the
        // error does not build up over time.
        ticks.push_back(5'000'000'000 + i * period + (i % 2 == 1 ? wobble : 0));
    }
    return ticks;
}

// A well-set Windows lab PC, as the Windows readers fill the measurements.
TimingMeasurements WindowsLab() {
    // Starts from the Linux lab PC and clears what Windows has no reader for, so that those
    // readings cannot bring their lines into the report. Readings common to both systems are kept.
    TimingMeasurements m = LabMeasurements();
    m.Windows = true;
    m.Frames.reset();
    m.FullScreenPresent.reset();
    m.CompositorRunning.reset();
    m.Session = DisplaySession::Other;
    m.XServer.reset();
    m.CpuGovernors.reset();
    // The rate is a fraction, 60 / 1, followed by the counter's frequency, the period in ticks and
    // the vblanks. Sixty vblanks give the 59 intervals named in the "Steady" row.
    m.Composition = CompositionTiming{60, 1, CounterHz, SixtyHzTicks, VBlanks(60, SixtyHzTicks)};
    // Coarsest, finest and current resolution, in that order, as the value expected in
    // "TimerAtAMillisecond" shows.
    m.SystemTimer = SystemTimerResolution{15'625us, 500us, 1ms};
    m.ActivePowerPlan = PowerPlan{HighPerformance, "High performance"};
    m.VirtualMachine = VirtualMachineFacts{false, "", "", false};
    return m;
}

// Adds nothing of its own; it gives both tables one name to be instantiated under.
class WindowsVerdict : public testing::TestWithParam<VerdictRow> {};

TEST_P(WindowsVerdict, FollowsItsThresholds) {
    // Built anew for each row, so one row's change cannot reach the next.
    TimingMeasurements m = WindowsLab();
    ExpectRowsVerdict(m, GetParam());
}

// The jitter rows bracket the limits: 0.19 ms is still good, 0.30 ms is a caution and 1.50 ms is
// poor. Too few vblanks, a zero period or a zero denominator must give NotMeasured, not a division
// by zero. Setting the numerator to 75 leaves the period at 60 Hz, and that disagreement alone
// earns a caution.
INSTANTIATE_TEST_SUITE_P(
    Compositor, WindowsVerdict,
    testing::Values(
        Row(
            "Steady", [](TimingMeasurements&) {}, ReportQuantity::CompositorRefresh, Verdict::Good,
            "16.67 ms (60.0 Hz), jitter SD 0.00 ms, largest 0.00 ms over 59 vblanks; claims "
            "60.00 Hz"),
        // The sampling misses vblanks now and then: a whole number of periods is no jitter.
        Row(
            "SomeVBlanksUnseen",
            [](TimingMeasurements& m) {
                std::vector<std::int64_t> seen;
                // A reference into the measurements, so the shortened list is gathered separately
                // and assigned only after the loop.
                const auto& ticks = m.Composition->VBlankTicks;
                for (std::size_t i = 0; i < ticks.size(); ++i) {
                    // Leaves out indexes 3, 8, 13 and so on, 12 of the 60. Each gap then spans two
                    // periods, 333,334 ticks, which must be read as one unseen vblank and not as
                    // 16.67 ms of jitter.
                    if (i % 5 != 3) {
                        seen.push_back(ticks[i]);
                    }
                }
                m.Composition->VBlankTicks = seen;
            },
            ReportQuantity::CompositorRefresh, Verdict::Good, "jitter SD 0.00 ms"),
        Row(
            "NtscRate",
            [](TimingMeasurements& m) {
                // 60,000 / 1,001 is 59.94 Hz, and 10,000,000 ticks divided by that is 166,833.
                // Rate, period and vblanks are replaced together, since a mismatch among them
                // would cost the good verdict.
                m.Composition =
                    CompositionTiming{60'000, 1'001, CounterHz, 166'833, VBlanks(60, 166'833)};
            },
            ReportQuantity::CompositorRefresh, Verdict::Good, "(59.9 Hz)"),
        Row(
            "JitterJustBelowTheGoodLimit",
            [](TimingMeasurements& m) {
                // 1,900 ticks of 100 ns are 0.19 ms, by which each interval is too long or too
                // short in turn.
                m.Composition->VBlankTicks = VBlanks(60, SixtyHzTicks, 1'900);
            },
            ReportQuantity::CompositorRefresh, Verdict::Good, "jitter SD 0.19 ms"),
        Row(
            "JitterAboveTheGoodLimit",
            [](TimingMeasurements& m) {
                // The intervals alternate between 169,667 and 163,667 ticks, so each is 0.30 ms
                // off; spread and largest error are therefore equal.
                m.Composition->VBlankTicks = VBlanks(60, SixtyHzTicks, 3'000);
            },
            ReportQuantity::CompositorRefresh, Verdict::Caution,
            "jitter SD 0.30 ms, largest 0.30 ms"),
        Row(
            "JitterAboveAMillisecond",
            [](TimingMeasurements& m) {
                m.Composition->VBlankTicks = VBlanks(60, SixtyHzTicks, 15'000);
            },
            ReportQuantity::CompositorRefresh, Verdict::Poor, "jitter SD 1.50 ms"),
        Row(
            "PeriodAndRateDisagree",
            [](TimingMeasurements& m) { m.Composition->RateNumerator = 75; },
            ReportQuantity::CompositorRefresh, Verdict::Caution, "claims 75.00 Hz"),
        Row(
            "TooFewVBlanks",
            [](TimingMeasurements& m) { m.Composition->VBlankTicks = VBlanks(15, SixtyHzTicks); },
            ReportQuantity::CompositorRefresh, Verdict::NotMeasured, "could not measure"),
        Row(
            "NoPeriod", [](TimingMeasurements& m) { m.Composition->RefreshPeriodTicks = 0; },
            ReportQuantity::CompositorRefresh, Verdict::NotMeasured, "could not measure"),
        Row(
            "NoRate", [](TimingMeasurements& m) { m.Composition->RateDenominator = 0; },
            ReportQuantity::CompositorRefresh, Verdict::NotMeasured, "could not measure"),
        Row(
            "NoAnswer", [](TimingMeasurements& m) { m.Composition.reset(); },
            ReportQuantity::CompositorRefresh, Verdict::NotMeasured, "could not measure"),
        // Wine's steady made-up vblanks would pass as a perfect display.
        Row(
            "UnderWine", [](TimingMeasurements& m) { m.WineVersion = "8.0"; },
            ReportQuantity::CompositorRefresh, Verdict::NotMeasured, "could not measure")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });

INSTANTIATE_TEST_SUITE_P(
    TimerAndPower, WindowsVerdict,
    testing::Values(
        Row(
            "TimerAtAMillisecond", [](TimingMeasurements&) {}, ReportQuantity::TimerResolution,
            Verdict::Good, "1.00 ms in force (finest 0.50 ms, coarsest 15."),
        Row(
            "TimerAtItsFinest", [](TimingMeasurements& m) { m.SystemTimer->Current = 500us; },
            ReportQuantity::TimerResolution, Verdict::Good, "0.50 ms in force"),
        Row(
            "TimerJustAboveAMillisecond",
            [](TimingMeasurements& m) { m.SystemTimer->Current = 1'001'000ns; },
            ReportQuantity::TimerResolution, Verdict::Caution, "1.00 ms in force"),
        Row(
            "TimerAtTheDefault", [](TimingMeasurements& m) { m.SystemTimer->Current = 15'625us; },
            ReportQuantity::TimerResolution, Verdict::Caution, "15.6"),
        Row(
            "TimerUnknown", [](TimingMeasurements& m) { m.SystemTimer.reset(); },
            ReportQuantity::TimerResolution, Verdict::NotMeasured, "could not measure"),
        Row(
            "HighPerformance", [](TimingMeasurements&) {}, ReportQuantity::PowerPlan, Verdict::Good,
            "High performance"),
        // The identifier decides, in any language and any case.
        Row(
            "HighPerformanceInGerman",
            [](TimingMeasurements& m) {
                // The same identifier as HighPerformance but in capitals, with a name that
                // contains no English word to match.
                m.ActivePowerPlan =
                    PowerPlan{"8C5E7FDA-E8BF-4A96-9A85-A6E23A8C635C", "Höchstleistung"};
            },
            ReportQuantity::PowerPlan, Verdict::Good, "Höchstleistung"),
        Row(
            "Ultimate",
            [](TimingMeasurements& m) {
                // A second identifier that counts as good, so the check cannot be a comparison
                // with HighPerformance alone.
                m.ActivePowerPlan =
                    PowerPlan{"e9a42b02-d5df-448d-aa00-03f14749eb61", "Ultimate Performance"};
            },
            ReportQuantity::PowerPlan, Verdict::Good, "Ultimate Performance"),
        Row(
            "Balanced",
            [](TimingMeasurements& m) {
                m.ActivePowerPlan = PowerPlan{"381b4222-f694-41f0-9685-ff5bb260df2e", "Balanced"};
            },
            ReportQuantity::PowerPlan, Verdict::Caution, "Balanced"),
        Row(
            "PowerSaver",
            [](TimingMeasurements& m) {
                m.ActivePowerPlan =
                    PowerPlan{"a1841308-3541-4fab-bc81-f71556f20b4a", "Power saver"};
            },
            ReportQuantity::PowerPlan, Verdict::Caution, "Power saver"),
        // A copy of "High performance" has an identifier of its own.
        Row(
            "PlanOfItsOwn",
            [](TimingMeasurements& m) {
                // The name begins like that of a good plan, yet the verdict is a caution, because
                // an identifier that is not known says nothing about the plan's settings.
                m.ActivePowerPlan =
                    PowerPlan{"0b2a9e4c-1d3f-4a5b-8c6d-7e8f90a1b2c3", "High performance (copy)"};
            },
            ReportQuantity::PowerPlan, Verdict::Caution, "High performance (copy)"),
        Row(
            "PlanWithoutName", [](TimingMeasurements& m) { m.ActivePowerPlan->Name.clear(); },
            ReportQuantity::PowerPlan, Verdict::Good, HighPerformance),
        Row(
            "PlanUnknown", [](TimingMeasurements& m) { m.ActivePowerPlan.reset(); },
            ReportQuantity::PowerPlan, Verdict::NotMeasured, "could not measure")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });

bool Has(const TimingReport& report, ReportQuantity quantity) {
    return FindLine(report, quantity) != nullptr;
}

// Windows has no display server and no CPU governors to ask; Linux has no compositor timing,
// timer resolution or power plan of Windows's.
TEST(WindowsReport, HasWindowsLinesInPlaceOfTheDisplayServers) {
    const TimingReport windows = AssessTiming(WindowsLab());
    const TimingReport linux = AssessTiming(LabMeasurements());
    // Each quantity is looked for in both reports: a line that turned up on the wrong system would
    // fail as surely as a missing one.
    for (const ReportQuantity quantity : {Q::CompositorRefresh, Q::TimerResolution, Q::PowerPlan}) {
        SCOPED_TRACE(QuantityName(quantity));
        EXPECT_TRUE(Has(windows, quantity));
        EXPECT_FALSE(Has(linux, quantity));
    }
    for (const ReportQuantity quantity :
         {Q::DisplayFrames, Q::FullScreenPresent, Q::Compositor, Q::DisplayServer, Q::XServer,
          Q::Renderer, Q::CpuPowerSaving}) {
        SCOPED_TRACE(QuantityName(quantity));
        EXPECT_FALSE(Has(windows, quantity));
        EXPECT_TRUE(Has(linux, quantity));
    }
    // These lines must survive the clearing in WindowsLab. The four are checked as one condition,
    // so a failure does not tell which is absent.
    const std::vector<ReportQuantity> shared = {Q::MissedFrames, Q::ClockResolution,
                                                Q::TimerLateness, Q::VirtualMachine};
    EXPECT_TRUE(std::all_of(shared.begin(), shared.end(),
                            [&](ReportQuantity q) { return Has(windows, q); }));
}

TEST(WindowsReport, LinesComeInTheOrderOfTheirQuantities) {
    const TimingReport report = AssessTiming(WindowsLab());
    // The order of the enumerators is the order of the lines, so moving one in ReportQuantity
    // calls for moving its line as well. Equal neighbours would pass, as is_sorted objects only to
    // a smaller quantity after a larger one.
    EXPECT_TRUE(std::is_sorted(
        report.Lines.begin(), report.Lines.end(),
        [](const ReportLine& a, const ReportLine& b) { return a.Quantity < b.Quantity; }));
}

} // namespace
} // namespace kelvora
