#pragma once

#include <cstdint>

namespace kelvora {

inline constexpr std::int32_t DefaultNumberOfMeasurements = 30;
inline constexpr std::int32_t DefaultDelayForStimulusShowupStart = 1000;
inline constexpr std::int32_t DefaultDelayForStimulusShowupEnd = 10000;

// The three numeric settings in force; the Options page edits them while a run goes on,
// and the trial engine always reads the current value.
struct SettingsValues {
    std::int32_t NumberOfMeasurements = DefaultNumberOfMeasurements;
    std::int32_t DelayForStimulusShowupStart = DefaultDelayForStimulusShowupStart;
    std::int32_t DelayForStimulusShowupEnd = DefaultDelayForStimulusShowupEnd;
};

} // namespace kelvora
