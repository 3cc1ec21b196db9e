/*
 * Carries the settings between the ini file and the values in force. Loading and saving walk the
 * same key tables, so a setting's key and default are the same in both directions; the stimulus
 * colour is handled by itself between the switches and the folders. Saving reads each stored value
 * first and writes only where it differs from the one in force.
 */
#include "settings/SettingsFile.h"

#include <string>

namespace kelvora {

namespace {

// Reading strips blanks and control codes around a value and one pair of enclosing quotes; a text
// that would lose any of them is written inside double quotes, which reading removes again.
std::string ValueReadBackAsIs(std::string_view text) {
    // Without the cast, bytes above 127, as in UTF-8 names, would be negative where char is signed
    // and would count as control codes.
    const auto stripped = [](char c) {
        return static_cast<unsigned char>(c) <= 32;
    };
    // A single quote mark alone is no pair, hence the size test. A text already in quotes, such as
    // "a", gets a second pair, so that reading takes off only the added one.
    const bool quoted = text.size() >= 2 && text.front() == text.back() &&
                        (text.front() == '"' || text.front() == '\'');
    if (!text.empty() && (stripped(text.front()) || stripped(text.back()) || quoted)) {
        return '"' + std::string(text) + '"';
    }
    return std::string(text);
}

} // namespace

LoadedSettings LoadSettings(const IniFile& file) {
    LoadedSettings loaded;
    for (const IntegerSettingKey& setting : IntegerSettingKeys) {
        // A number out of range falls back to the default and is not moved to the nearest end:
        // 10001 measurements load as 30, while 0 is kept.
        const std::int32_t stored = file.ReadInteger(SettingsSection, setting.Key, setting.Default);
        loaded.Values.*setting.Value =
            setting.FileRange.Contains(stored) ? stored : setting.Default;
    }
    // A freshly made object supplies the defaults, reached through the same member pointers as the
    // loaded values.
    const SettingsSwitches defaults;
    for (const BooleanSettingKey& setting : BooleanSettingKeys) {
        loaded.Switches.*setting.Value =
            file.ReadBool(SettingsSection, setting.Key, defaults.*setting.Value);
    }
    loaded.StimulusColor = StimulusColorFromText(
        file.ReadString(SettingsSection, StimulusColorKey, StimulusColorLoadDefault));
    for (const FolderSettingKey& setting : FolderSettingKeys) {
        loaded.Folders.*setting.Value = file.ReadString(SettingsSection, setting.Key, "");
    }
    return loaded;
}

bool SaveSettings(const std::filesystem::path& iniFilePath, SettingsValues& values,
                  const SettingsSwitches& switches, std::int32_t stimulusColor,
                  const SettingsFolders& folders, const ReplaceStepHook& hook) {
    IniFile file = IniFile::Open(iniFilePath, hook);
    bool stored = true;
    for (const IntegerSettingKey& setting : IntegerSettingKeys) {
        std::int32_t& value = values.*setting.Value;
        // This changes the caller's own object, so the value in force and the stored one agree
        // afterwards.
        if (!setting.FileRange.Contains(value)) {
            value = setting.Default;
        }
        if (file.ReadInteger(SettingsSection, setting.Key, setting.Default) != value) {
            // The write stands to the left of &&, so an earlier failure does not keep the later
            // settings from being written.
            stored = file.WriteInteger(SettingsSection, setting.Key, value) && stored;
        }
    }
    const SettingsSwitches defaults;
    for (const BooleanSettingKey& setting : BooleanSettingKeys) {
        const bool value = switches.*setting.Value;
        if (file.ReadBool(SettingsSection, setting.Key, defaults.*setting.Value) != value) {
            stored = file.WriteBool(SettingsSection, setting.Key, value) && stored;
        }
    }
    // Texts are compared here, so a stored colour spelled differently from ColorToText is written
    // anew.
    if (file.ReadString(SettingsSection, StimulusColorKey, StimulusColorSaveDefault) !=
        ColorToText(stimulusColor)) {
        stored = file.WriteInteger(SettingsSection, StimulusColorKey, stimulusColor) && stored;
    }
    for (const FolderSettingKey& setting : FolderSettingKeys) {
        const std::string& folder = folders.*setting.Value;
        if (file.ReadString(SettingsSection, setting.Key, "") != folder) {
            stored =
                file.WriteString(SettingsSection, setting.Key, ValueReadBackAsIs(folder)) && stored;
        }
    }
    return stored;
}

} // namespace kelvora
