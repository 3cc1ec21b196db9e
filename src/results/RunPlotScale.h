#pragma once

#include "results/RunStatistics.h"

namespace kelvora {

struct AxisScale {
    double Minimum = 0.0;
    double Maximum = 0.0;
    // Distance between labelled ticks, counted from the minimum.
    double Step = 1.0;
};

struct RunPlotScale {
    AxisScale Trials;
    AxisScale Times;
};

// 1, 2 or 5 times a power of ten: the smallest such step that divides the span into at most
// maxTicks parts.
double TickStep(double span, int maxTicks);

// Axes from zero that show every trial and every time of the run with room around them, the
// trial axis in whole trials.
RunPlotScale ScaleRunPlot(const RunStatistics& run);

} // namespace kelvora
