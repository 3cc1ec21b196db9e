#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "settings/AtomicFileWriter.h"
#include "settings/ColorText.h"
#include "settings/IniFile.h"
#include "settings/SettingId.h"
#include "settings/SettingsValues.h"

namespace kelvora {

inline constexpr std::string_view SettingsSection = "Kelvora";
inline constexpr std::string_view StimulusColorKey = "stimulus_color";
inline constexpr std::string_view StimulusColorLoadDefault = "$00FFFFFF";
// Differs from the load default on purpose: a missing key then always gets written on saving.
inline constexpr std::string_view StimulusColorSaveDefault = "#FFFFFFFF";
// Empty: the default folder for runs.
inline constexpr std::string_view RunsFolderKey = "runs_folder";

// The switches of the Options page.
struct SettingsSwitches {
    bool ShowInstructions = true;
    bool ShowFixationPoint = true;
    bool AutoViewDataTable = true;
    bool ShowVirtualMouseButtons = false;
    bool SaveRuns = true;
    bool PreciseTiming = true;

    bool operator==(const SettingsSwitches&) const = default;
};

// Both ends inclusive.
struct IntegerRange {
    std::int32_t Minimum;
    std::int32_t Maximum;

    constexpr bool Contains(std::int32_t value) const {
        return value >= Minimum && value <= Maximum;
    }
};

struct IntegerSettingKey {
    SettingId Id;
    std::string_view Key;
    std::int32_t SettingsValues::*Value;
    std::int32_t Default;
    // The file keeps more than the Options page lets one enter: a value stored by hand within
    // FileRange survives loading and saving, and the page only objects once it is edited.
    IntegerRange FileRange;
    IntegerRange PageRange;
};

// The default is the member's initialiser in SettingsSwitches.
struct BooleanSettingKey {
    SettingId Id;
    std::string_view Key;
    bool SettingsSwitches::*Value;
};

inline constexpr std::array<IntegerSettingKey, 3> IntegerSettingKeys{{
    {SettingId::NumberOfMeasurements,
     "number_of_measurements",
     &SettingsValues::NumberOfMeasurements,
     DefaultNumberOfMeasurements,
     {0, 10000},
     {1, 1000}},
    {SettingId::DelayForStimulusShowupStart,
     "delay_for_stimulus_showup_start",
     &SettingsValues::DelayForStimulusShowupStart,
     DefaultDelayForStimulusShowupStart,
     {0, 100000},
     {1, 100000}},
    {SettingId::DelayForStimulusShowupEnd,
     "delay_for_stimulus_showup_end",
     &SettingsValues::DelayForStimulusShowupEnd,
     DefaultDelayForStimulusShowupEnd,
     {0, 1000000},
     {1, 1000000}},
}};

inline constexpr std::array<BooleanSettingKey, 6> BooleanSettingKeys{{
    {SettingId::ShowInstructions, "show_instructions", &SettingsSwitches::ShowInstructions},
    {SettingId::ShowFixationPoint, "show_fixation_point", &SettingsSwitches::ShowFixationPoint},
    {SettingId::AutoViewDataTable, "auto_view_data_table", &SettingsSwitches::AutoViewDataTable},
    {SettingId::ShowVirtualMouseButtons, "show_virtual_mouse_buttons",
     &SettingsSwitches::ShowVirtualMouseButtons},
    {SettingId::SaveRuns, "save_runs", &SettingsSwitches::SaveRuns},
    {SettingId::PreciseTiming, "precise_timing", &SettingsSwitches::PreciseTiming},
}};

// The setting of IntegerSettingKeys that keeps the given member.
consteval const IntegerSettingKey& IntegerSettingOf(std::int32_t SettingsValues::*value) {
    for (const IntegerSettingKey& setting : IntegerSettingKeys) {
        if (setting.Value == value) {
            return setting;
        }
    }
    throw "a member of SettingsValues without its row in IntegerSettingKeys";
}

// The row of a numeric setting or of a switch; nullptr when the setting is of another kind.
constexpr const IntegerSettingKey* IntegerSettingOf(SettingId id) {
    for (const IntegerSettingKey& setting : IntegerSettingKeys) {
        if (setting.Id == id) {
            return &setting;
        }
    }
    return nullptr;
}
constexpr const BooleanSettingKey* BooleanSettingOf(SettingId id) {
    for (const BooleanSettingKey& setting : BooleanSettingKeys) {
        if (setting.Id == id) {
            return &setting;
        }
    }
    return nullptr;
}

struct LoadedSettings {
    SettingsValues Values;
    SettingsSwitches Switches;
    std::int32_t StimulusColor = WhiteColor;
    std::string RunsFolder;
};

// What the file gives, every unreadable or out-of-range number replaced by its default.
LoadedSettings LoadSettings(const IniFile& file);

// Opens the file again and writes each setting whose stored value differs from the one in force.
// Numbers out of their range are first replaced by their defaults in values itself. Returns false
// when a needed write could not be stored (nothing of the old file is lost then); with an empty
// path nothing is written.
bool SaveSettings(const std::filesystem::path& iniFilePath, SettingsValues& values,
                  const SettingsSwitches& switches, std::int32_t stimulusColor,
                  std::string_view runsFolder, const ReplaceStepHook& hook = {});

} // namespace kelvora
