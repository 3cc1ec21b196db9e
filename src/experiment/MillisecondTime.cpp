#include "experiment/MillisecondTime.h"

#include <cmath>

namespace kelvora {

double MillisecondTime(double elapsedSeconds) {
    constexpr double Step = 1e-3;
    const double ms = elapsedSeconds * 1000.0;
    // nearbyint rounds half to even under the default rounding mode, which nothing changes.
    return std::nearbyint(ms / Step) * Step;
}

} // namespace kelvora
