#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvora {

// The settings that can change what a run's rows mean, as they are in force.
struct RunSettings {
    std::int32_t DelayForStimulusShowupStart = 0;
    std::int32_t DelayForStimulusShowupEnd = 0;
    std::int32_t NumberOfMeasurements = 0;
    // Red + 256 x green + 65536 x blue.
    std::int32_t StimulusColor = 0;
    bool PreciseTiming = false;
    bool ShowInstructions = false;
    bool ShowFixationPoint = false;
    bool ShowVirtualMouseButtons = false;

    bool operator==(const RunSettings&) const = default;
};

// A setting by its settings-file key and its value as a run file writes it.
struct SettingText {
    std::string Key;
    std::string Value;
};

// Every setting in the order a run file's header gives them.
std::vector<SettingText> SettingTexts(const RunSettings& settings);

// The settings of `now` that differ from `before`, in the header's order.
std::vector<SettingText> ChangedSettings(const RunSettings& before, const RunSettings& now);

} // namespace kelvora
