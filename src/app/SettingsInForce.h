#pragma once

#include <cstdint>
#include <optional>

#include <QObject>
#include <QString>

#include "sensor/ChainCheckRule.h"
#include "settings/SettingId.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsValues.h"

namespace kelvora {

// The settings in force, free of widgets: the numbers, the switches, the stimulus colour, the
// folders, and the participant, session and note of the runs and the sensor kept on through them,
// which the settings file does not keep: a microphone that a start switched on by itself would
// record the room unbeknown to the lab. The pages show them and send their edits here, the engine
// and the run file read them, and each change is announced once, naming the setting.
class SettingsInForce final : public QObject {
    Q_OBJECT

public:
    explicit SettingsInForce(QObject* parent = nullptr) : QObject(parent) {}

    // The engine keeps this reference and reads each number as it is at the moment.
    const SettingsValues& Values() const { return values; }
    const SettingsSwitches& Switches() const { return switches; }
    std::int32_t StimulusColor() const { return stimulusColor; }
    // As the user gave them, and as the settings file keeps them; empty: the default folder.
    const QString& RunsFolderText() const { return runsFolderText; }
    const QString& BidsFolderText() const { return bidsFolderText; }
    // Where the files go: a relative folder is taken from the home folder, not from wherever
    // the program started.
    QString RunsFolder() const;
    QString BidsFolder() const;
    const QString& Participant() const { return participant; }
    const QString& SessionLabel() const { return sessionLabel; }
    const QString& Note() const { return note; }
    // None: no sensor records during the runs.
    std::optional<ChainCheckKind> RunSensor() const { return runSensor; }

    // A setting of IntegerSettingKeys or BooleanSettingKeys.
    void SetNumber(SettingId setting, std::int32_t value);
    void SetSwitch(SettingId setting, bool on);
    void SetStimulusColor(std::int32_t color);
    // Refuse a folder with a line break, which the settings file cannot keep on its line.
    bool SetRunsFolderText(const QString& text);
    bool SetBidsFolderText(const QString& text);
    void SetParticipant(const QString& text);
    void SetSessionLabel(const QString& text);
    void SetNote(const QString& text);
    void SetRunSensor(std::optional<ChainCheckKind> sensor);

    // The folders as the settings file keeps them.
    SettingsFolders Folders() const;

    // Puts what the settings file gave in force and announces every setting once, in the order
    // of SettingId, whether it changed or not.
    void Load(const LoadedSettings& loaded);

signals:
    void Changed(kelvora::SettingId setting);

private:
    bool SetFolderText(QString& folder, const QString& text, SettingId setting);
    void SetText(QString& current, const QString& text, SettingId setting);

    SettingsValues values;
    SettingsSwitches switches;
    std::int32_t stimulusColor = WhiteColor;
    QString runsFolderText;
    QString bidsFolderText;
    QString participant;
    QString sessionLabel;
    QString note;
    std::optional<ChainCheckKind> runSensor;
};

} // namespace kelvora
