/*
 * Turns the settings into key and value texts and finds changes by comparing two such lists, so a
 * change is judged by the text a run file would show.
 */
#include "results/RunSettings.h"

#include <cstddef>

#include "results/RunFileFields.h"

namespace kelvora {

std::vector<SettingText> SettingTexts(const RunSettings& settings) {
    // A field left out here would never be reported as changed.
    return {
        {"delay_for_stimulus_showup_start", std::to_string(settings.DelayForStimulusShowupStart)},
        {"delay_for_stimulus_showup_end", std::to_string(settings.DelayForStimulusShowupEnd)},
        {"number_of_measurements", std::to_string(settings.NumberOfMeasurements)},
        {"stimulus_color", ColorField(settings.StimulusColor)},
        {"show_instructions", FlagField(settings.ShowInstructions)},
        {"show_fixation_point", FlagField(settings.ShowFixationPoint)},
        {"show_virtual_mouse_buttons", FlagField(settings.ShowVirtualMouseButtons)},
        {"precise_timing", FlagField(settings.PreciseTiming)},
    };
}

std::vector<SettingText> ChangedSettings(const RunSettings& before, const RunSettings& now) {
    const std::vector<SettingText> old = SettingTexts(before);
    std::vector<SettingText> changed;
    std::vector<SettingText> current = SettingTexts(now);
    for (std::size_t i = 0; i < current.size(); ++i) {
        // Both lists come from the same function, so equal positions hold equal keys. Going from
        // 20 to 30 measurements yields one entry, number_of_measurements with "30".
        if (current[i].Value != old[i].Value) {
            changed.push_back(std::move(current[i]));
        }
    }
    return changed;
}

} // namespace kelvora
