/*
 * Judges what Windows tells of its compositor, its system timer and its power plan, one report
 * line for each. Every line function first answers "not measured" when its measurement is absent,
 * then writes the value as text, then picks a verdict and its meaning. The compositor's line goes
 * through SummariseComposition, which turns raw vblank ticks into milliseconds and jitter. The
 * functions only read the measurements and share no state, so they can be called in any order.
 */
#include "timing/check/WindowsLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "timing/check/FrameStatistics.h"
#include "timing/check/ReportNumbers.h"

namespace kelvora {

namespace {

// Fewer intervals than a quarter of a second at 60 Hz tell nothing of the jitter.
constexpr std::size_t FewestIntervals = 15;
// The claimed rate and the period agree within a percent on a sound system.
constexpr double RateAgreement = 0.01;

// Unknown stands for a plan outside the table below; it gets the same verdict as a saving plan but
// another explanation.
enum class PlanKind { FullSpeed, SavesPower, Unknown };

// Guid must be written in lower case: KindOf lowers only the identifier it looks up, so an entry
// with capitals would never match.
struct KnownPlan {
    std::string_view Guid;
    PlanKind Kind;
};

// The plans Windows ships, by the identifiers that name them in every language.
constexpr std::array<KnownPlan, 4> KnownPlans = {{
    {"8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c", PlanKind::FullSpeed},  // High performance
    {"e9a42b02-d5df-448d-aa00-03f14749eb61", PlanKind::FullSpeed},  // Ultimate Performance
    {"381b4222-f694-41f0-9685-ff5bb260df2e", PlanKind::SavesPower}, // Balanced
    {"a1841308-3541-4fab-bc81-f71556f20b4a", PlanKind::SavesPower}, // Power saver
}};

// Changes only A to Z, whatever the locale: 'E' is 69, and 69 - 65 + 97 = 101 is 'e'. Digits and
// hyphens pass unchanged.
std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

// Goes by the identifier alone; the plan's name plays no part. When no entry matches, find_if
// returns the end, which must not be dereferenced.
PlanKind KindOf(const PowerPlan& plan) {
    const std::string guid = Lowercase(plan.Guid);
    const auto known = std::find_if(KnownPlans.begin(), KnownPlans.end(),
                                    [&guid](const KnownPlan& k) { return k.Guid == guid; });
    return known != KnownPlans.end() ? known->Kind : PlanKind::Unknown;
}

} // namespace

std::optional<CompositionFigures> SummariseComposition(const CompositionTiming& timing) {
    // The frequency, the period and the denominator are divisors below, and a numerator of zero
    // would claim a rate of 0 Hz, which no period can be compared with.
    if (timing.CounterFrequency <= 0 || timing.RefreshPeriodTicks <= 0 ||
        timing.RateDenominator == 0 || timing.RateNumerator == 0) {
        return std::nullopt;
    }
    const auto period = static_cast<double>(timing.RefreshPeriodTicks);
    const double msPerTick = 1000.0 / static_cast<double>(timing.CounterFrequency);
    std::vector<double> off;
    // Starts at the second vblank because each interval needs the one before it. An empty list or
    // a single vblank gives no interval, and at least 16 vblanks are needed for the 15 intervals
    // asked for below.
    for (std::size_t i = 1; i < timing.VBlankTicks.size(); ++i) {
        const auto interval =
            static_cast<double>(timing.VBlankTicks[i] - timing.VBlankTicks[i - 1]);
        // Vblanks that were not told count as whole periods, not as jitter. With 10,000,000 ticks
        // a second and a period of 100,000, an interval of 201,500 rounds to 2 periods; the 1,500
        // ticks left over are 0.15 ms off.
        const double periods = std::round(interval / period);
        // Under half a period rounds to zero: the same vblank told twice, for example. Ticks that
        // run backwards give zero or less as well. Neither is an interval between two vblanks, so
        // both are left out.
        if (periods >= 1.0) {
            off.push_back((interval - periods * period) * msPerTick);
        }
    }
    if (off.size() < FewestIntervals) {
        return std::nullopt;
    }
    CompositionFigures figures;
    figures.ClaimedHz =
        static_cast<double>(timing.RateNumerator) / static_cast<double>(timing.RateDenominator);
    figures.PeriodMs = period * msPerTick;
    figures.Intervals = off.size();
    // The deviation is taken about zero, not about the mean, because the exact interval is known:
    // a constant offset counts as jitter too. Offsets of 0.3 and -0.4 ms alone would give
    // sqrt((0.09 + 0.16) / 2), about 0.35 ms. The check above keeps the divisor from being zero.
    double squares = 0.0;
    for (const double each : off) {
        squares += each * each;
        figures.LargestOffMs = std::max(figures.LargestOffMs, std::abs(each));
    }
    figures.JitterSdMs = std::sqrt(squares / static_cast<double>(off.size()));
    return figures;
}

ReportLine CompositorRefreshLine(const TimingMeasurements& m) {
    const ReportQuantity quantity = ReportQuantity::CompositorRefresh;
    // Asked before the composition timing is looked at, so that figures made up by Wine are never
    // judged, even when they are present.
    if (m.WineVersion) {
        return NotMeasured(quantity, "Wine makes up the compositor's timing (a fixed period, a "
                                     "vblank at the moment of asking): the display's refresh "
                                     "and its jitter cannot be measured here.");
    }
    if (!m.Composition) {
        return NotMeasured(quantity, "The Desktop Window Manager gave no composition timing.");
    }
    const std::optional<CompositionFigures> figures = SummariseComposition(*m.Composition);
    if (!figures) {
        return NotMeasured(quantity, "The Desktop Window Manager told too few vblanks, or no "
                                     "period, to judge its refresh.");
    }
    const double periodHz = 1000.0 / figures->PeriodMs;
    const std::string value = Fixed(figures->PeriodMs, 2) + " ms (" + Fixed(periodHz, 1) +
                              " Hz), jitter SD " + Fixed(figures->JitterSdMs, 2) + " ms, largest " +
                              Fixed(figures->LargestOffMs, 2) + " ms over " +
                              std::to_string(figures->Intervals) + " vblanks; claims " +
                              Fixed(figures->ClaimedHz, 2) + " Hz";
    // The tolerance grows with the claimed rate: at 60 Hz it is 0.6 Hz, so a measured 59.94 passes
    // and 59.3 does not. This comes before the jitter, which is not judged when the rates
    // disagree.
    if (std::abs(periodHz - figures->ClaimedHz) > RateAgreement * figures->ClaimedHz) {
        return {quantity, value, Verdict::Caution,
                "The compositor's period and its claimed rate disagree: one of them is not the "
                "display's."};
    }
    // The wider limit is tried first; the other way round, jitter beyond it would already have
    // returned as a caution.
    if (figures->JitterSdMs > UnsteadyFrameSdMs) {
        return {quantity, value, Verdict::Poor,
                "The compositor's vblanks wander by over a millisecond: it does not follow one "
                "display's refresh steadily."};
    }
    if (figures->JitterSdMs > SteadyFrameSdMs) {
        return {quantity, value, Verdict::Caution,
                "The compositor's vblanks wander by a few tenths of a millisecond."};
    }
    return {quantity, value, Verdict::Good,
            "The compositor follows a steady refresh. Whether the disc shows at a vblank is "
            "Windows's to decide: a flip of the full-screen window, or a copy a frame later."};
}

ReportLine TimerResolutionLine(const TimingMeasurements& m) {
    const ReportQuantity quantity = ReportQuantity::TimerResolution;
    if (!m.SystemTimer) {
        return NotMeasured(quantity, "Windows did not tell its timer's resolution.");
    }
    const SystemTimerResolution& timer = *m.SystemTimer;
    const std::string value = Milliseconds(timer.Current) + " in force (finest " +
                              Milliseconds(timer.Finest) + ", coarsest " +
                              Milliseconds(timer.Coarsest) + ")";
    // Exactly 1 ms still counts as good. The comparison does not round to whole milliseconds, so a
    // step slightly above 1 ms is already a caution.
    if (timer.Current > std::chrono::milliseconds(1)) {
        return {quantity, value, Verdict::Caution,
                "Timers and waits wake only at this step: the 20 ms tick and the disc's onset "
                "without precise timing may be late by up to that much."};
    }
    return {quantity, value, Verdict::Good, "Timers and waits wake within a millisecond."};
}

ReportLine PowerPlanLine(const TimingMeasurements& m) {
    const ReportQuantity quantity = ReportQuantity::PowerPlan;
    if (!m.ActivePowerPlan) {
        return NotMeasured(quantity, "Windows did not tell its active power plan.");
    }
    const PowerPlan& plan = *m.ActivePowerPlan;
    // A plan without a name is shown by its identifier, so that the line still tells which plan is
    // active.
    const std::string value = plan.Name.empty() ? plan.Guid : plan.Name;
    switch (KindOf(plan)) {
    case PlanKind::FullSpeed:
        return {quantity, value, Verdict::Good, "The processor is kept at full speed."};
    case PlanKind::SavesPower:
        return {quantity, value, Verdict::Caution,
                "The processor slows down while idle: the first moments after a wait may run "
                "slower. Choose \"High performance\" for sessions."};
    // Leaves the switch for the return below: a plan whose effect cannot be told is a caution, not
    // "not measured", since the plan itself is known.
    case PlanKind::Unknown:
        break;
    }
    return {quantity, value, Verdict::Caution,
            "A plan of the maker's or the user's own: whether it keeps the processor at full "
            "speed is unknown. Choose \"High performance\" for sessions."};
}

} // namespace kelvora
