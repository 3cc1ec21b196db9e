#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QWidget>

#include "settings/OptionsRules.h"
#include "settings/SettingsValues.h"
#include "timing/PreciseTimingStatus.h"
#include "ui_OptionsPage.h"

namespace kelvora {

class Prompts;
class RunSession;

// The Options page and the settings file behind it: loads the file into the page and the
// session, checks each numeric edit as it is left, and saves what is in force.
class OptionsPage final : public QWidget {
    Q_OBJECT

public:
    OptionsPage(RunSession& session, Prompts& prompts, QString iniFilePath,
                QWidget* parent = nullptr);

    // Fills the page from the settings file, then announces every choice once.
    void LoadSettings();
    void SaveSettings();
    // The page is shown in tabs: its check boxes and edits show what is in force.
    void Shown(QWidget& tabs, bool instructionsShown, bool fixationPointShown);
    void ShowPreciseTimingStatus(bool on, const PreciseTimingParts& parts);

signals:
    void InstructionsChosen(bool shown);
    void FixationPointChosen(bool shown);
    void VirtualButtonsChosen(bool shown);
    void StimulusColorChosen(std::int32_t color);
    void PreciseTimingChosen(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::OptionsPage ui;
    QLineEdit* EditControl(OptionsEdit edit) const;
    std::optional<OptionsEdit> EditOf(const QObject* watched) const;
    bool EditEvent(OptionsEdit edit, QEvent* event);
    void EnterEdit(OptionsEdit edit);
    void ExitEdit(OptionsEdit edit);
    void EditKeyDown(OptionsEdit edit, int& key);
    // Puts back the value in force before the refused edit.
    void RestoreRefusedValue();
    void ChooseRunsFolder();
    void RunsFolderEdited();

    RunSession& session;
    Prompts& prompts;
    const QString iniFilePath;
    SettingsValues previousValues;
    // The refused edit whose message is open: its value is in force until the message closes.
    std::optional<OptionsEdit> refusedEdit;
    // The page refresh detaches the exit handlers while it fills the edits.
    bool exitHandlersAttached = true;
};

} // namespace kelvora
