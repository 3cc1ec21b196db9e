#include "app/SettingsInForce.h"

#include <QDir>

#include "app/Utf8Text.h"
#include "settings/LineBreaks.h"
#include "settings/SettingsLocation.h"

namespace kelvora {

QString SettingsInForce::RunsFolder() const {
    return runsFolderText.isEmpty()
               ? DefaultRunsFolder()
               : QDir::toNativeSeparators(QDir::home().filePath(runsFolderText));
}

void SettingsInForce::SetNumber(SettingId setting, std::int32_t value) {
    std::int32_t& number = values.*IntegerSettingOf(setting)->Value;
    if (number != value) {
        number = value;
        emit Changed(setting);
    }
}

void SettingsInForce::SetSwitch(SettingId setting, bool on) {
    bool& value = switches.*BooleanSettingOf(setting)->Value;
    if (value != on) {
        value = on;
        emit Changed(setting);
    }
}

void SettingsInForce::SetStimulusColor(std::int32_t color) {
    if (stimulusColor != color) {
        stimulusColor = color;
        emit Changed(SettingId::StimulusColor);
    }
}

bool SettingsInForce::SetRunsFolderText(const QString& text) {
    if (HoldsLineBreak(Utf8(text))) {
        return false;
    }
    if (runsFolderText != text) {
        runsFolderText = text;
        emit Changed(SettingId::RunsFolder);
    }
    return true;
}

void SettingsInForce::SetParticipant(const QString& text) {
    if (participant != text) {
        participant = text;
        emit Changed(SettingId::Participant);
    }
}

void SettingsInForce::Load(const LoadedSettings& loaded) {
    values = loaded.Values;
    switches = loaded.Switches;
    stimulusColor = loaded.StimulusColor;
    // The file's lines hold no line break.
    runsFolderText = FromUtf8(loaded.RunsFolder);
    for (auto setting = SettingId::NumberOfMeasurements; setting <= LastSettingId;
         setting = static_cast<SettingId>(static_cast<int>(setting) + 1)) {
        emit Changed(setting);
    }
}

} // namespace kelvora
