/*
 * Stores each edit and emits Changed only when it differs from what is held, so a page that sends
 * back the value it was just told of starts no endless exchange. The value is stored before the
 * signal, so a slot reads the new one. Texts go through SetText, folders through the line break
 * check first; Load alone skips the comparison.
 */
#include "app/SettingsInForce.h"

#include <QDir>

#include "app/Utf8Text.h"
#include "settings/LineBreaks.h"
#include "settings/SettingsLocation.h"

namespace kelvora {

namespace {

// filePath joins a relative text to the home folder and returns an absolute one as it is. Whether
// the folder exists is not checked here.
QString FolderInForce(const QString& text, const QString& defaultFolder) {
    return text.isEmpty() ? defaultFolder : QDir::toNativeSeparators(QDir::home().filePath(text));
}

} // namespace

QString SettingsInForce::RunsFolder() const {
    return FolderInForce(runsFolderText, DefaultRunsFolder());
}

QString SettingsInForce::BidsFolder() const {
    return FolderInForce(bidsFolderText, DefaultBidsFolder());
}

void SettingsInForce::SetNumber(SettingId setting, std::int32_t value) {
    // The setting's entry holds a pointer to the member, so one setter serves every number. The
    // entry is used unchecked: the id must be an integer setting's.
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
    return SetFolderText(runsFolderText, text, SettingId::RunsFolder);
}

bool SettingsInForce::SetBidsFolderText(const QString& text) {
    return SetFolderText(bidsFolderText, text, SettingId::BidsFolder);
}

void SettingsInForce::SetParticipant(const QString& text) {
    SetText(participant, text, SettingId::Participant);
}

void SettingsInForce::SetSessionLabel(const QString& text) {
    SetText(sessionLabel, text, SettingId::SessionLabel);
}

void SettingsInForce::SetNote(const QString& text) {
    SetText(note, text, SettingId::Note);
}

void SettingsInForce::SetRunSensor(std::optional<ChainCheckKind> sensor) {
    if (runSensor != sensor) {
        runSensor = sensor;
        emit Changed(SettingId::RunSensor);
    }
}

// An empty text stays empty here, so the default folder is not written out as if the user had
// chosen it.
SettingsFolders SettingsInForce::Folders() const {
    return {.Runs = Utf8(runsFolderText), .Bids = Utf8(bidsFolderText)};
}

void SettingsInForce::Load(const LoadedSettings& loaded) {
    values = loaded.Values;
    switches = loaded.Switches;
    stimulusColor = loaded.StimulusColor;
    // The file's lines hold no line break.
    runsFolderText = FromUtf8(loaded.Folders.Runs);
    bidsFolderText = FromUtf8(loaded.Folders.Bids);
    // Everything is in place before the first signal, so a slot told of one setting can read the
    // others. Stepping by one needs the ids to be consecutive.
    for (auto setting = SettingId::NumberOfMeasurements; setting <= LastSettingId;
         setting = static_cast<SettingId>(static_cast<int>(setting) + 1)) {
        emit Changed(setting);
    }
}

bool SettingsInForce::SetFolderText(QString& folder, const QString& text, SettingId setting) {
    if (HoldsLineBreak(Utf8(text))) {
        return false;
    }
    SetText(folder, text, setting);
    return true;
}

void SettingsInForce::SetText(QString& current, const QString& text, SettingId setting) {
    if (current != text) {
        current = text;
        emit Changed(setting);
    }
}

} // namespace kelvora
