#pragma once

#include <cstdint>

namespace kelvora {

// One recorded row with what the table does not show: the delay drawn for its trial and the
// left releases before the stimulus that preceded it.
struct RecordedMeasurement {
    std::int32_t Number = 0;
    double StimulusTimeMs = 0.0;
    double SecondButtonTimeMs = 0.0;
    std::int32_t DelayMs = 0;
    std::int32_t EarlyReleases = 0;
};

} // namespace kelvora
