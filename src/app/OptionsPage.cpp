/*
 * Keeps the controls of the options form and the settings in force in step, in both directions. An
 * edit in a control goes straight into the settings, and their Changed signal brings a switch, the
 * colour or the runs folder back to its control. The numeric edits take another path: their checks
 * fill them when the page is shown and pass a value on only once it is accepted. The folder's
 * status line is worked out afresh from the settings at each look.
 */
#include "app/OptionsPage.h"

#include <array>
#include <utility>

#include <QDir>
#include <QSignalBlocker>

#include "app/OneLineValidator.h"
#include "app/Prompts.h"
#include "app/SettingsInForce.h"
#include "app/Utf8Text.h"
#include "app/widgets/TextFittedPage.h"
#include "settings/LineBreaks.h"
#include "settings/RunsFolderCheck.h"
#include "settings/SettingsLocation.h"

namespace kelvora {

namespace {

// Pointers to members, so the table needs no form to exist; the constructor and SettingChanged
// apply them to this page's own ui. A switch added here is wired both ways.
constexpr std::array<std::pair<SettingId, QCheckBox * Ui::OptionsPage::*>, 6> SwitchControls{{
    {SettingId::ShowInstructions, &Ui::OptionsPage::ShowInstructionsCheckBox},
    {SettingId::ShowFixationPoint, &Ui::OptionsPage::ShowFixationPointCheckBox},
    {SettingId::AutoViewDataTable, &Ui::OptionsPage::AutoViewDataTableCheckBox},
    {SettingId::ShowVirtualMouseButtons, &Ui::OptionsPage::ShowVirtualMouseButtonsCheckBox},
    {SettingId::SaveRuns, &Ui::OptionsPage::SaveRunsCheckBox},
    {SettingId::PreciseTiming, &Ui::OptionsPage::PreciseTimingCheckBox},
}};

} // namespace

OptionsPage::OptionsPage(SettingsInForce& inForce, Prompts& windowPrompts, QWidget* parent)
    : QWidget(parent), settings(inForce), prompts(windowPrompts) {
    ui.setupUi(this);
    new TextFittedPage(*this);
    // A form description cannot carry the lone carriage return of this hint.
    ui.StimulurSLHColorPicker->SetSLPickerHintFormat(QStringLiteral("S: %s L: %l\rHex: %hex"));
    ui.RunsFolderEdit->setPlaceholderText(DefaultRunsFolder());
    // Typed or pasted, the folder stays on the one line the settings file gives it.
    ui.RunsFolderEdit->setValidator(new OneLineValidator(ui.RunsFolderEdit));
    ui.RunsFolderStatusLabel->hide();
    // Built only after setupUi, because the checks install event filters on edits that setupUi
    // creates.
    editChecks.emplace(
        OptionsEditChecks::Edits{
            {{OptionsEdit::DelayForStimulusShowupStart, ui.DelayForStimulusShowupStartEdit},
             {OptionsEdit::DelayForStimulusShowupEnd, ui.DelayForStimulusShowupEndEdit},
             {OptionsEdit::NumberOfMeasurements, ui.NumberOfMeasurementsEdit}}},
        settings, prompts, *this);
    connect(&*editChecks, &OptionsEditChecks::Refused, this, &OptionsPage::EditRefused);
    for (const auto& [setting, control] : SwitchControls) {
        // The signal also fires when SettingChanged ticks the box from code. That echo sends back
        // the value already in force, and setChecked with an unchanged state emits nothing, so it
        // ends there.
        connect(ui.*control, &QCheckBox::toggled, this,
                [this, id = setting](bool on) { settings.SetSwitch(id, on); });
    }
    connect(ui.StimulurSLHColorPicker, &SLHColorPicker::Changed, this,
            [this] { settings.SetStimulusColor(ui.StimulurSLHColorPicker->SelectedColor()); });
    // Each keystroke reaches the settings, while the look at the disk waits until editing is
    // finished.
    connect(ui.RunsFolderEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { settings.SetRunsFolderText(text); });
    connect(ui.RunsFolderEdit, &QLineEdit::editingFinished, this,
            &OptionsPage::ShowRunsFolderProblem);
    connect(ui.RunsFolderButton, &QPushButton::clicked, this, &OptionsPage::ChooseRunsFolder);
    connect(&settings, &SettingsInForce::Changed, this, &OptionsPage::SettingChanged);
}

void OptionsPage::Shown(QWidget& tabs) {
    editChecks->Refresh(tabs);
    ShowRunsFolderProblem();
}

void OptionsPage::ShowPreciseTimingStatus(bool on, const PreciseTimingParts& parts) {
    ui.PreciseTimingStatusLabel->setText(
        QString::fromStdString(PreciseTimingStatusText(on, parts)));
}

void OptionsPage::FocusRefusedEdit() {
    editChecks->FocusRefusedEdit();
}

void OptionsPage::SettingChanged(SettingId setting) {
    for (const auto& [id, control] : SwitchControls) {
        if (id == setting) {
            (ui.*control)->setChecked(settings.Switches().*BooleanSettingOf(id)->Value);
        }
    }
    switch (setting) {
    case SettingId::StimulusColor: {
        // The picker's own change would hand the colour straight back.
        const QSignalBlocker blocked(ui.StimulurSLHColorPicker);
        ui.StimulurSLHColorPicker->SetSelectedColor(settings.StimulusColor());
        break;
    }
    case SettingId::RunsFolder:
        // Setting even the same text would move the cursor to the end and clear the undo history,
        // disturbing someone typing in the middle of the path.
        if (ui.RunsFolderEdit->text() != settings.RunsFolderText()) {
            ui.RunsFolderEdit->setText(settings.RunsFolderText());
        }
        break;
    case SettingId::SaveRuns:
        // A hidden page looks again when it is shown: the start need not touch the disk.
        if (isVisible()) {
            ShowRunsFolderProblem();
        }
        break;
    default:
        break;
    }
}

void OptionsPage::ChooseRunsFolder() {
    const QString chosen =
        prompts.ChooseFolder(window(), ui.RunsFolderLabel->text(), settings.RunsFolder());
    if (chosen.isEmpty()) {
        return;
    }
    // The edit's validator would drop the break and so name a different folder; the choice is
    // refused instead and the previous folder stays.
    if (HoldsLineBreak(Utf8(chosen))) {
        prompts.ShowMessage(window(), FromUtf8(RunsFolderLineBreakMessage));
        return;
    }
    // The textChanged connection puts the new folder in force during this call, so the check that
    // follows already sees it.
    ui.RunsFolderEdit->setText(QDir::toNativeSeparators(chosen));
    ShowRunsFolderProblem();
}

// Said where the folder is chosen, not only once a run has failed to save into it.
void OptionsPage::ShowRunsFolderProblem() {
    // With saving switched off the folder is not examined, and the status line is hidden.
    const std::optional<std::string> problem =
        settings.Switches().SaveRuns ? RunsFolderProblem(ToFilesystemPath(settings.RunsFolder()))
                                     : std::nullopt;
    ui.RunsFolderStatusLabel->setVisible(problem.has_value());
    if (problem) {
        ui.RunsFolderStatusLabel->setText(FromUtf8(RunsFolderProblemSentence(*problem)));
    }
}

} // namespace kelvora
