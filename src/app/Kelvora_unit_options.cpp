// The settings file and the Options page of TMainForm.
#include "app/Kelvora_unit.h"

#include <array>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include "about/AboutText.h"
#include "app/VirtualKeyCode.h"
#include "table/TextForms.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocation.h"

using kelvora::OptionsEdit;

struct OptionsEditBinding {
    OptionsEdit Edit;
    QLineEdit* Ui::TMainForm::*Control;
    void (TMainForm::*Enter)();
    void (TMainForm::*Exit)();
    void (TMainForm::*KeyDown)(int&);
};

namespace {

constexpr std::array<OptionsEditBinding, 3> OptionsEditBindings{{
    {OptionsEdit::DelayForStimulusShowupStart, &Ui::TMainForm::DelayForStimulusShowupStartEdit,
     &TMainForm::DelayForStimulusShowupStartEditEnter,
     &TMainForm::DelayForStimulusShowupStartEditExit,
     &TMainForm::DelayForStimulusShowupStartEditKeyDown},
    {OptionsEdit::DelayForStimulusShowupEnd, &Ui::TMainForm::DelayForStimulusShowupEndEdit,
     &TMainForm::DelayForStimulusShowupEndEditEnter, &TMainForm::DelayForStimulusShowupEndEditExit,
     &TMainForm::DelayForStimulusShowupEndEditKeyDown},
    {OptionsEdit::NumberOfMeasurements, &Ui::TMainForm::NumberOfMeasurementsEdit,
     &TMainForm::NumberOfMeasurementsEditEnter, &TMainForm::NumberOfMeasurementsEditExit,
     &TMainForm::NumberOfMeasurementsEditKeyDown},
}};

QString NumberQText(std::int32_t value) {
    return QString::fromStdString(kelvora::NumberText(value));
}

// Leaving the window, coming back to it (a closed message box included) or opening a popup is
// no move of the focus between controls.
bool MovesBetweenControls(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

} // namespace

void TMainForm::LoadSettings() {
    const kelvora::SettingsLocation location = kelvora::LocateSettings();
    IniFilePath = location.IniFilePath;
    const kelvora::LoadedSettings loaded =
        kelvora::LoadSettings(kelvora::IniFile::Open(kelvora::ToFilesystemPath(IniFilePath)));
    settings = loaded.Values;
    ShowInstructionsCheckBox->setChecked(loaded.Switches.ShowInstructions);
    InstructionsLabel->setVisible(ShowInstructionsCheckBox->isChecked());
    ShowFixationPointCheckBox->setChecked(loaded.Switches.ShowFixationPoint);
    FixationPointImage->setVisible(ShowFixationPointCheckBox->isChecked());
    AutoViewDataTableCheckBox->setChecked(loaded.Switches.AutoViewDataTable);
    ShowVirtualMouseButtonsCheckBox->setChecked(loaded.Switches.ShowVirtualMouseButtons);
    RightButtonRoundImage->setVisible(ShowVirtualMouseButtons);
    LeftButtonRoundImage->setVisible(ShowVirtualMouseButtons);
    SaveRunsCheckBox->setChecked(loaded.Switches.SaveRuns);
    RunsFolderEdit->setText(QString::fromUtf8(loaded.RunsFolder.data(),
                                              static_cast<qsizetype>(loaded.RunsFolder.size())));
    PreciseTimingCheckBox->setChecked(loaded.Switches.PreciseTiming);
    PreciseTimingCheckBoxChange();
    // The stimulus bitmap does not exist yet, so the change handler must not run.
    const QSignalBlocker detached(StimulurSLHColorPicker);
    StimulurSLHColorPicker->SetSelectedColor(loaded.StimulusColor);
}

void TMainForm::SaveSettings() {
    const kelvora::SettingsSwitches switches{
        .ShowInstructions = ShowInstructionsCheckBox->isChecked(),
        .ShowFixationPoint = ShowFixationPointCheckBox->isChecked(),
        .AutoViewDataTable = AutoViewDataTableCheckBox->isChecked(),
        .ShowVirtualMouseButtons = ShowVirtualMouseButtonsCheckBox->isChecked(),
        .SaveRuns = SaveRunsCheckBox->isChecked(),
        .PreciseTiming = PreciseTimingCheckBox->isChecked(),
    };
    // A save that cannot write keeps the old file whole and must not keep the window open.
    const QByteArray runsFolder = RunsFolderEdit->text().toUtf8();
    kelvora::SaveSettings(
        kelvora::ToFilesystemPath(IniFilePath), settings, switches,
        StimulurSLHColorPicker->SelectedColor(),
        std::string_view(runsFolder.constData(), static_cast<std::size_t>(runsFolder.size())));
}

void TMainForm::ComposeAboutText() {
    AboutMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    AboutMemo->clear();
    for (const std::string& line : kelvora::ComposeAboutLines(
             kelvora::AboutTextInputForThisBuild(IniFilePath.toStdString()))) {
        AboutMemo->appendPlainText(QString::fromStdString(line));
    }
    AboutMemo->show();
    AboutMemo->raise();
}

void TMainForm::TabItemOptionsShow() {
    optionsExitHandlersAttached = false;
    // Opening a page hands the focus of a control on the page left behind to the first control
    // of the new one. An edit the user did not enter must not have it: leaving it would run its
    // check, so the page's tab keeps the focus.
    if (TabItemOptions->isAncestorOf(focusWidget())) {
        PageControl1->setFocus(Qt::OtherFocusReason);
    }
    ShowInstructionsCheckBox->setChecked(!InstructionsLabel->isHidden());
    ShowFixationPointCheckBox->setChecked(!FixationPointImage->isHidden());
    previousValues = settings;
    NumberOfMeasurementsEdit->setText(NumberQText(settings.NumberOfMeasurements));
    DelayForStimulusShowupStartEdit->setText(NumberQText(settings.DelayForStimulusShowupStart));
    DelayForStimulusShowupEndEdit->setText(NumberQText(settings.DelayForStimulusShowupEnd));
    optionsExitHandlersAttached = true;
}

void TMainForm::EnterOptionsEdit(OptionsEdit edit) {
    kelvora::EditedValue(edit, previousValues) = kelvora::EditedValue(edit, settings);
}

void TMainForm::ExitOptionsEdit(OptionsEdit edit) {
    const OptionsEditBinding& binding = OptionsEditBindings[static_cast<std::size_t>(edit)];
    QLineEdit* control = this->*binding.Control;
    const std::optional<std::string_view> message =
        kelvora::CheckOptionsEdit(edit, control->text().toStdString(), settings);
    if (!message) {
        return;
    }
    ShowMessage(QString::fromUtf8(message->data(), static_cast<qsizetype>(message->size())));
    const std::int32_t previous = kelvora::EditedValue(edit, previousValues);
    kelvora::EditedValue(edit, settings) = previous;
    control->setText(NumberQText(previous));
    {
        // The control the focus was going to was never entered: taking the focus back from it
        // is no leaving, or two refusing edits would hand the focus back and forth for ever.
        const QScopedValueRollback detached(optionsExitHandlersAttached, false);
        control->setFocus(Qt::OtherFocusReason);
    }
    control->selectAll();
}

void TMainForm::OptionsEditKeyDown(OptionsEdit edit, int& key) {
    const QLineEdit* control = this->*OptionsEditBindings[static_cast<std::size_t>(edit)].Control;
    switch (kelvora::FilterOptionsKey(key, static_cast<std::size_t>(control->text().size()))) {
    case kelvora::OptionsKeyAction::Leave:
        break;
    case kelvora::OptionsKeyAction::CheckThenLeave:
        ExitOptionsEdit(edit);
        break;
    case kelvora::OptionsKeyAction::Swallow:
        key = 0;
        break;
    }
}

void TMainForm::DelayForStimulusShowupStartEditEnter() {
    EnterOptionsEdit(OptionsEdit::DelayForStimulusShowupStart);
}
void TMainForm::DelayForStimulusShowupStartEditExit() {
    ExitOptionsEdit(OptionsEdit::DelayForStimulusShowupStart);
}
void TMainForm::DelayForStimulusShowupStartEditKeyDown(int& Key) {
    OptionsEditKeyDown(OptionsEdit::DelayForStimulusShowupStart, Key);
}
void TMainForm::DelayForStimulusShowupEndEditEnter() {
    EnterOptionsEdit(OptionsEdit::DelayForStimulusShowupEnd);
}
void TMainForm::DelayForStimulusShowupEndEditExit() {
    ExitOptionsEdit(OptionsEdit::DelayForStimulusShowupEnd);
}
void TMainForm::DelayForStimulusShowupEndEditKeyDown(int& Key) {
    OptionsEditKeyDown(OptionsEdit::DelayForStimulusShowupEnd, Key);
}
void TMainForm::NumberOfMeasurementsEditEnter() {
    EnterOptionsEdit(OptionsEdit::NumberOfMeasurements);
}
void TMainForm::NumberOfMeasurementsEditExit() {
    ExitOptionsEdit(OptionsEdit::NumberOfMeasurements);
}
void TMainForm::NumberOfMeasurementsEditKeyDown(int& Key) {
    OptionsEditKeyDown(OptionsEdit::NumberOfMeasurements, Key);
}

const OptionsEditBinding* TMainForm::OptionsEditFor(const QObject* watched) const {
    for (const OptionsEditBinding& binding : OptionsEditBindings) {
        if (this->*binding.Control == watched) {
            return &binding;
        }
    }
    return nullptr;
}

bool TMainForm::OptionsEditEvent(const OptionsEditBinding& binding, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // The focus coming back after a message box would take the refused value as previous.
        if (MovesBetweenControls(static_cast<QFocusEvent*>(event))) {
            (this->*binding.Enter)();
        }
        return false;
    case QEvent::FocusOut: {
        if (!optionsExitHandlersAttached ||
            !MovesBetweenControls(static_cast<QFocusEvent*>(event))) {
            return false;
        }
        // The edit finishes losing the focus first; afterwards it would clear the selection and
        // hide the cursor of a restore made by the exit handler.
        QObject* control = this->*binding.Control;
        control->event(event);
        (this->*binding.Exit)();
        return true;
    }
    case QEvent::KeyPress: {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Tab keeps moving the focus between the controls, so the page stays usable
        // from the keyboard; leaving the edit that way runs its check.
        if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab) {
            return false;
        }
        int key = kelvora::VirtualKeyCode(*keyEvent);
        (this->*binding.KeyDown)(key);
        return key == 0;
    }
    default:
        return false;
    }
}
