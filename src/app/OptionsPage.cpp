#include "app/OptionsPage.h"

#include <array>
#include <utility>

#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include "app/Utf8Text.h"
#include "app/Prompts.h"
#include "app/RunSession.h"
#include "app/VirtualKeyCode.h"
#include "app/widgets/TextFittedPage.h"
#include "table/TextForms.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocation.h"

namespace kelvora {

namespace {

constexpr std::array<std::pair<OptionsEdit, QLineEdit * Ui::OptionsPage::*>, 3> EditControls{{
    {OptionsEdit::DelayForStimulusShowupStart, &Ui::OptionsPage::DelayForStimulusShowupStartEdit},
    {OptionsEdit::DelayForStimulusShowupEnd, &Ui::OptionsPage::DelayForStimulusShowupEndEdit},
    {OptionsEdit::NumberOfMeasurements, &Ui::OptionsPage::NumberOfMeasurementsEdit},
}};

QString NumberQText(std::int32_t value) {
    return QString::fromStdString(NumberText(value));
}

// Leaving the window, coming back to it (a closed message box included) or opening a popup is
// no move of the focus between controls.
bool MovesBetweenControls(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

// A relative folder is taken from the home folder, not from wherever the program started.
QString RunsFolderInForce(const QString& edited) {
    return edited.isEmpty() ? DefaultRunsFolder()
                            : QDir::toNativeSeparators(QDir::home().filePath(edited));
}

} // namespace

OptionsPage::OptionsPage(RunSession& runSession, Prompts& windowPrompts, QString settingsPath,
                         QWidget* parent)
    : QWidget(parent), session(runSession), prompts(windowPrompts),
      iniFilePath(std::move(settingsPath)) {
    ui.setupUi(this);
    new TextFittedPage(*this);
    // A form description cannot carry the lone carriage return of this hint.
    ui.StimulurSLHColorPicker->SetSLPickerHintFormat(QStringLiteral("S: %s L: %l\rHex: %hex"));
    ui.RunsFolderEdit->setPlaceholderText(DefaultRunsFolder());
    for (const auto& [edit, control] : EditControls) {
        (ui.*control)->installEventFilter(this);
    }
    connect(ui.ShowInstructionsCheckBox, &QCheckBox::toggled, this,
            &OptionsPage::InstructionsChosen);
    connect(ui.ShowFixationPointCheckBox, &QCheckBox::toggled, this,
            &OptionsPage::FixationPointChosen);
    connect(ui.ShowVirtualMouseButtonsCheckBox, &QCheckBox::toggled, this,
            &OptionsPage::VirtualButtonsChosen);
    connect(ui.StimulurSLHColorPicker, &SLHColorPicker::Changed, this, [this] {
        session.FileChoices().StimulusColor = ui.StimulurSLHColorPicker->SelectedColor();
        emit StimulusColorChosen(ui.StimulurSLHColorPicker->SelectedColor());
    });
    connect(ui.PreciseTimingCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        session.FileChoices().PreciseTiming = on;
        emit PreciseTimingChosen(on);
    });
    connect(ui.AutoViewDataTableCheckBox, &QCheckBox::toggled, &session,
            &RunSession::SetAutoViewDataTable);
    connect(ui.SaveRunsCheckBox, &QCheckBox::toggled, this,
            [this](bool on) { session.FileChoices().SaveRuns = on; });
    connect(ui.RunsFolderEdit, &QLineEdit::textChanged, this, &OptionsPage::RunsFolderEdited);
    connect(ui.RunsFolderButton, &QPushButton::clicked, this, &OptionsPage::ChooseRunsFolder);
}

void OptionsPage::LoadSettings() {
    const LoadedSettings loaded =
        kelvora::LoadSettings(IniFile::Open(ToFilesystemPath(iniFilePath)));
    session.Settings() = loaded.Values;
    {
        const QSignalBlocker instructions(ui.ShowInstructionsCheckBox);
        const QSignalBlocker fixationPoint(ui.ShowFixationPointCheckBox);
        const QSignalBlocker virtualButtons(ui.ShowVirtualMouseButtonsCheckBox);
        const QSignalBlocker color(ui.StimulurSLHColorPicker);
        const QSignalBlocker precise(ui.PreciseTimingCheckBox);
        const QSignalBlocker autoView(ui.AutoViewDataTableCheckBox);
        const QSignalBlocker saveRuns(ui.SaveRunsCheckBox);
        ui.ShowInstructionsCheckBox->setChecked(loaded.Switches.ShowInstructions);
        ui.ShowFixationPointCheckBox->setChecked(loaded.Switches.ShowFixationPoint);
        ui.AutoViewDataTableCheckBox->setChecked(loaded.Switches.AutoViewDataTable);
        ui.ShowVirtualMouseButtonsCheckBox->setChecked(loaded.Switches.ShowVirtualMouseButtons);
        ui.SaveRunsCheckBox->setChecked(loaded.Switches.SaveRuns);
        ui.PreciseTimingCheckBox->setChecked(loaded.Switches.PreciseTiming);
        ui.StimulurSLHColorPicker->SetSelectedColor(loaded.StimulusColor);
    }
    ui.RunsFolderEdit->setText(FromUtf8(loaded.RunsFolder));
    RunsFolderEdited();
    session.SetAutoViewDataTable(ui.AutoViewDataTableCheckBox->isChecked());
    RunFileChoices& choices = session.FileChoices();
    choices.SaveRuns = ui.SaveRunsCheckBox->isChecked();
    choices.StimulusColor = ui.StimulurSLHColorPicker->SelectedColor();
    choices.PreciseTiming = ui.PreciseTimingCheckBox->isChecked();
    // As the runs folder: a relative one is taken from the home folder.
    choices.BidsFolder =
        loaded.BidsFolder.empty()
            ? QString()
            : QDir::toNativeSeparators(QDir::home().filePath(FromUtf8(loaded.BidsFolder)));
    emit InstructionsChosen(ui.ShowInstructionsCheckBox->isChecked());
    emit FixationPointChosen(ui.ShowFixationPointCheckBox->isChecked());
    emit VirtualButtonsChosen(ui.ShowVirtualMouseButtonsCheckBox->isChecked());
    emit StimulusColorChosen(choices.StimulusColor);
    emit PreciseTimingChosen(choices.PreciseTiming);
}

void OptionsPage::SaveSettings() {
    // The window may close while a refusal's message is still open.
    RestoreRefusedValue();
    const SettingsSwitches switches{
        .ShowInstructions = ui.ShowInstructionsCheckBox->isChecked(),
        .ShowFixationPoint = ui.ShowFixationPointCheckBox->isChecked(),
        .AutoViewDataTable = ui.AutoViewDataTableCheckBox->isChecked(),
        .ShowVirtualMouseButtons = ui.ShowVirtualMouseButtonsCheckBox->isChecked(),
        .SaveRuns = ui.SaveRunsCheckBox->isChecked(),
        .PreciseTiming = ui.PreciseTimingCheckBox->isChecked(),
    };
    // A save that cannot write keeps the old file whole and must not keep the window open.
    kelvora::SaveSettings(ToFilesystemPath(iniFilePath), session.Settings(), switches,
                          ui.StimulurSLHColorPicker->SelectedColor(),
                          Utf8(ui.RunsFolderEdit->text()));
}

void OptionsPage::Shown(QWidget& tabs, bool instructionsShown, bool fixationPointShown) {
    exitHandlersAttached = false;
    // Opening a page hands the focus of a control on the page left behind to the first control
    // of the new one. An edit the user did not enter must not have it: leaving it would run its
    // check, so the page's tab keeps the focus.
    if (isAncestorOf(focusWidget())) {
        tabs.setFocus(Qt::OtherFocusReason);
    }
    ui.ShowInstructionsCheckBox->setChecked(instructionsShown);
    ui.ShowFixationPointCheckBox->setChecked(fixationPointShown);
    const SettingsValues& settings = session.Settings();
    previousValues = settings;
    ui.NumberOfMeasurementsEdit->setText(NumberQText(settings.NumberOfMeasurements));
    ui.DelayForStimulusShowupStartEdit->setText(NumberQText(settings.DelayForStimulusShowupStart));
    ui.DelayForStimulusShowupEndEdit->setText(NumberQText(settings.DelayForStimulusShowupEnd));
    exitHandlersAttached = true;
}

void OptionsPage::ShowPreciseTimingStatus(bool on, const PreciseTimingParts& parts) {
    ui.PreciseTimingStatusLabel->setText(
        QString::fromStdString(PreciseTimingStatusText(on, parts)));
}

void OptionsPage::RunsFolderEdited() {
    session.FileChoices().Folder = RunsFolderInForce(ui.RunsFolderEdit->text());
}

void OptionsPage::ChooseRunsFolder() {
    const QString chosen =
        prompts.ChooseFolder(window(), ui.RunsFolderLabel->text(), session.FileChoices().Folder);
    if (!chosen.isEmpty()) {
        ui.RunsFolderEdit->setText(QDir::toNativeSeparators(chosen));
    }
}

QLineEdit* OptionsPage::EditControl(OptionsEdit edit) const {
    return ui.*EditControls[static_cast<std::size_t>(edit)].second;
}

std::optional<OptionsEdit> OptionsPage::EditOf(const QObject* watched) const {
    for (const auto& [edit, control] : EditControls) {
        if (ui.*control == watched) {
            return edit;
        }
    }
    return std::nullopt;
}

void OptionsPage::EnterEdit(OptionsEdit edit) {
    EditedValue(edit, previousValues) = EditedValue(edit, session.Settings());
}

void OptionsPage::ExitEdit(OptionsEdit edit) {
    QLineEdit* control = EditControl(edit);
    SettingsValues& settings = session.Settings();
    const std::optional<std::string_view> message =
        CheckOptionsEdit(edit, control->text().toStdString(), settings);
    if (!message) {
        return;
    }
    refusedEdit = edit;
    prompts.ShowMessage(window(), FromUtf8(*message));
    RestoreRefusedValue();
    {
        // The control the focus was going to was never entered: taking the focus back from it
        // is no leaving, or two refusing edits would hand the focus back and forth for ever.
        const QScopedValueRollback detached(exitHandlersAttached, false);
        control->setFocus(Qt::OtherFocusReason);
    }
    control->selectAll();
}

void OptionsPage::RestoreRefusedValue() {
    if (!refusedEdit) {
        return;
    }
    const OptionsEdit edit = *std::exchange(refusedEdit, std::nullopt);
    const std::int32_t previous = EditedValue(edit, previousValues);
    EditedValue(edit, session.Settings()) = previous;
    EditControl(edit)->setText(NumberQText(previous));
}

void OptionsPage::EditKeyDown(OptionsEdit edit, int& key) {
    const QLineEdit* control = EditControl(edit);
    switch (FilterOptionsKey(key, static_cast<std::size_t>(control->text().size()))) {
    case OptionsKeyAction::Leave:
        break;
    case OptionsKeyAction::CheckThenLeave:
        ExitEdit(edit);
        break;
    case OptionsKeyAction::Swallow:
        key = 0;
        break;
    }
}

bool OptionsPage::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<OptionsEdit> edit = EditOf(watched);
    return edit ? EditEvent(*edit, event) : QWidget::eventFilter(watched, event);
}

bool OptionsPage::EditEvent(OptionsEdit edit, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // The focus coming back after a message box would take the refused value as previous.
        if (MovesBetweenControls(static_cast<QFocusEvent*>(event))) {
            EnterEdit(edit);
        }
        return false;
    case QEvent::FocusOut: {
        if (!exitHandlersAttached || !MovesBetweenControls(static_cast<QFocusEvent*>(event))) {
            return false;
        }
        // The edit finishes losing the focus first; afterwards it would clear the selection and
        // hide the cursor of a restore made by the exit handler.
        EditControl(edit)->event(event);
        ExitEdit(edit);
        return true;
    }
    case QEvent::KeyPress: {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Tab keeps moving the focus between the controls, so the page stays usable
        // from the keyboard; leaving the edit that way runs its check.
        if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab) {
            return false;
        }
        int key = VirtualKeyCode(*keyEvent);
        EditKeyDown(edit, key);
        return key == 0;
    }
    default:
        return false;
    }
}

} // namespace kelvora
