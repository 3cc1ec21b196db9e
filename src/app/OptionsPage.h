#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include "app/OptionsEditChecks.h"
#include "settings/SettingId.h"
#include "timing/PreciseTimingStatus.h"
#include "ui_OptionsPage.h"

namespace kelvora {

class Prompts;
class SettingsInForce;

// The Options page: shows the settings in force and sends its edits to them; the numeric edits
// are checked as they are left.
class OptionsPage final : public QWidget {
    Q_OBJECT

public:
    OptionsPage(SettingsInForce& settings, Prompts& prompts, QWidget* parent = nullptr);

    // The page is shown in tabs: its edits show the numbers in force.
    void Shown(QWidget& tabs);
    void ShowPreciseTimingStatus(bool on, const PreciseTimingParts& parts);
    // After a refusal: the refused edit has the focus again, its whole text selected.
    void FocusRefusedEdit();

signals:
    // A numeric edit's value was refused, and its message has closed.
    void EditRefused();

private:
    Ui::OptionsPage ui;
    void SettingChanged(SettingId setting);
    void ChooseRunsFolder();
    void ShowRunsFolderProblem();

    SettingsInForce& settings;
    Prompts& prompts;
    // Goes before the edits it watches, whose last focus change would otherwise still be checked.
    std::optional<OptionsEditChecks> editChecks;
};

} // namespace kelvora
