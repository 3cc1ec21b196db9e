#include "settings/SettingsFile.h"

#include <string>

namespace kelvora {

namespace {

bool InRange(std::int32_t value, const IntegerSettingKey& setting) {
    return value >= setting.Minimum && value <= setting.Maximum;
}

} // namespace

LoadedSettings LoadSettings(const IniFile& file) {
    LoadedSettings loaded;
    for (const IntegerSettingKey& setting : IntegerSettingKeys) {
        const std::int32_t stored = file.ReadInteger(SettingsSection, setting.Key, setting.Default);
        loaded.Values.*setting.Value = InRange(stored, setting) ? stored : setting.Default;
    }
    for (const BooleanSettingKey& setting : BooleanSettingKeys) {
        loaded.Switches.*setting.Value =
            file.ReadBool(SettingsSection, setting.Key, setting.Default);
    }
    loaded.StimulusColor = StimulusColorFromText(
        file.ReadString(SettingsSection, StimulusColorKey, StimulusColorLoadDefault));
    return loaded;
}

bool SaveSettings(const std::filesystem::path& iniFilePath, SettingsValues& values,
                  const SettingsSwitches& switches, std::int32_t stimulusColor,
                  const ReplaceStepHook& hook) {
    IniFile file = IniFile::Open(iniFilePath, hook);
    bool stored = true;
    for (const IntegerSettingKey& setting : IntegerSettingKeys) {
        std::int32_t& value = values.*setting.Value;
        if (!InRange(value, setting)) {
            value = setting.Default;
        }
        if (file.ReadInteger(SettingsSection, setting.Key, setting.Default) != value) {
            stored = file.WriteInteger(SettingsSection, setting.Key, value) && stored;
        }
    }
    for (const BooleanSettingKey& setting : BooleanSettingKeys) {
        const bool value = switches.*setting.Value;
        if (file.ReadBool(SettingsSection, setting.Key, setting.Default) != value) {
            stored = file.WriteBool(SettingsSection, setting.Key, value) && stored;
        }
    }
    if (file.ReadString(SettingsSection, StimulusColorKey, StimulusColorSaveDefault) !=
        ColorToText(stimulusColor)) {
        stored = file.WriteInteger(SettingsSection, StimulusColorKey, stimulusColor) && stored;
    }
    return stored;
}

} // namespace kelvora
