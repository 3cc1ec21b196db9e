/*
 * Picks round tick steps and axis ends for the plot of a run. ScaleRunPlot finds the last trial
 * and the slowest time, and TickStep gives the step for each axis.
 */
#include "results/RunPlotScale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvora {

double TickStep(double span, int maxTicks) {
    // Written as a negated comparison so that a NaN span is caught too.
    if (!(span > 0.0) || maxTicks < 1) {
        return 1.0;
    }
    const double smallest = span / maxTicks;
    // For a span of 110 in 8 parts the smallest step is 13.75 and power is 10; factor 1 is too
    // small, factor 2 gives 20.
    const double power = std::pow(10.0, std::floor(std::log10(smallest)));
    for (const double factor : std::array{1.0, 2.0, 5.0}) {
        // A hair of tolerance: 0.3 / 3 may come out just above 0.1.
        if (factor * power >= smallest * (1.0 - 1e-9)) {
            return factor * power;
        }
    }
    return 10.0 * power;
}

RunPlotScale ScaleRunPlot(const RunStatistics& run) {
    constexpr int MaxTrialTicks = 10;
    constexpr int MaxTimeTicks = 8;
    constexpr double Headroom = 1.1;

    const auto& measurements = run.Measurements();
    const double lastTrial = measurements.empty() ? 1.0 : measurements.back().Trial;
    AxisScale trials{0.0, lastTrial + 1.0, std::max(1.0, TickStep(lastTrial, MaxTrialTicks))};

    double slowest = 1.0;
    for (const TrialTimes& measurement : measurements) {
        slowest = std::max({slowest, measurement.StimulusTimeMs, measurement.SecondButtonTimeMs});
    }
    const double step = TickStep(slowest * Headroom, MaxTimeTicks);
    // Rounds up to whole steps: a slowest time of 100 with step 20 ends the axis at 120.
    AxisScale times{0.0, std::ceil(slowest * Headroom / step) * step, step};
    return {trials, times};
}

} // namespace kelvora
