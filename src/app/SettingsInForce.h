#pragma once

#include <cstdint>

#include <QObject>
#include <QString>

#include "settings/SettingId.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsValues.h"

namespace kelvora {

// The settings in force, free of widgets: the numbers, the switches, the stimulus colour, the
// runs folder and the participant. The pages show them and send their edits here, the engine and
// the run file read them, and each change is announced once, naming the setting.
class SettingsInForce final : public QObject {
    Q_OBJECT

public:
    explicit SettingsInForce(QObject* parent = nullptr) : QObject(parent) {}

    // The engine keeps this reference and reads each number as it is at the moment.
    const SettingsValues& Values() const { return values; }
    const SettingsSwitches& Switches() const { return switches; }
    std::int32_t StimulusColor() const { return stimulusColor; }
    // As the user gave it, and as the settings file keeps it; empty: the default folder.
    const QString& RunsFolderText() const { return runsFolderText; }
    // Where run files go: a relative folder is taken from the home folder, not from wherever
    // the program started.
    QString RunsFolder() const;
    const QString& Participant() const { return participant; }

    // A setting of IntegerSettingKeys or BooleanSettingKeys.
    void SetNumber(SettingId setting, std::int32_t value);
    void SetSwitch(SettingId setting, bool on);
    void SetStimulusColor(std::int32_t color);
    // Refuses a folder with a line break, which the settings file cannot keep on its line.
    bool SetRunsFolderText(const QString& text);
    void SetParticipant(const QString& text);

    // Puts what the settings file gave in force and announces every setting once, in the order
    // of SettingId, whether it changed or not.
    void Load(const LoadedSettings& loaded);

signals:
    void Changed(kelvora::SettingId setting);

private:
    SettingsValues values;
    SettingsSwitches switches;
    std::int32_t stimulusColor = WhiteColor;
    QString runsFolderText;
    QString participant;
};

} // namespace kelvora
