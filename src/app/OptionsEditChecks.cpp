#include "app/OptionsEditChecks.h"

#include <utility>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include "app/Prompts.h"
#include "app/SettingsInForce.h"
#include "app/Utf8Text.h"
#include "app/VirtualKeyCode.h"
#include "table/TextForms.h"

namespace kelvora {

namespace {

QString NumberQText(std::int32_t value) {
    return QString::fromStdString(NumberText(value));
}

// Leaving the window, coming back to it (a closed message box included) or opening a popup is
// no move of the focus between controls.
bool MovesBetweenControls(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

} // namespace

OptionsEditChecks::OptionsEditChecks(Edits checkedEdits, SettingsInForce& inForce,
                                     Prompts& windowPrompts, QWidget& optionsPage)
    : edits(std::move(checkedEdits)), settings(inForce), prompts(windowPrompts), page(optionsPage) {
    for (const auto& [edit, control] : edits) {
        control->installEventFilter(this);
    }
}

void OptionsEditChecks::Refresh(QWidget& tabs) {
    const QScopedValueRollback detached(exitChecksAttached, false);
    // Opening a page hands the focus of a control on the page left behind to the first control
    // of the new one. An edit the user did not enter must not have it: leaving it would run its
    // check, so the page's tab keeps the focus.
    if (page.isAncestorOf(page.focusWidget())) {
        tabs.setFocus(Qt::OtherFocusReason);
    }
    const SettingsValues& values = settings.Values();
    previousValues = values;
    Control(OptionsEdit::NumberOfMeasurements)->setText(NumberQText(values.NumberOfMeasurements));
    Control(OptionsEdit::DelayForStimulusShowupStart)
        ->setText(NumberQText(values.DelayForStimulusShowupStart));
    Control(OptionsEdit::DelayForStimulusShowupEnd)
        ->setText(NumberQText(values.DelayForStimulusShowupEnd));
}

void OptionsEditChecks::FocusRefusedEdit() {
    if (!lastRefused) {
        return;
    }
    QLineEdit* control = Control(*lastRefused);
    {
        // The control the focus was going to was never entered: taking the focus back from it
        // is no leaving, or two refusing edits would hand the focus back and forth for ever.
        const QScopedValueRollback detached(exitChecksAttached, false);
        control->setFocus(Qt::OtherFocusReason);
    }
    control->selectAll();
}

QLineEdit* OptionsEditChecks::Control(OptionsEdit edit) const {
    for (const auto& [checked, control] : edits) {
        if (checked == edit) {
            return control;
        }
    }
    return nullptr;
}

std::optional<OptionsEdit> OptionsEditChecks::EditOf(const QObject* watched) const {
    for (const auto& [edit, control] : edits) {
        if (control == watched) {
            return edit;
        }
    }
    return std::nullopt;
}

void OptionsEditChecks::Enter(OptionsEdit edit) {
    SettingsValues current = settings.Values();
    EditedValue(edit, previousValues) = EditedValue(edit, current);
}

void OptionsEditChecks::Exit(OptionsEdit edit) {
    SettingsValues checked = settings.Values();
    const std::optional<std::string_view> message =
        CheckOptionsEdit(edit, Control(edit)->text().toStdString(), checked);
    const SettingId setting = EditedSetting(edit);
    if (!message) {
        settings.SetNumber(setting, EditedValue(edit, checked));
        return;
    }
    // The refused value never comes in force, and the window may close while the message is open.
    const std::int32_t previous = EditedValue(edit, previousValues);
    settings.SetNumber(setting, previous);
    lastRefused = edit;
    prompts.ShowMessage(page.window(), FromUtf8(*message));
    Control(edit)->setText(NumberQText(previous));
    FocusRefusedEdit();
    emit Refused();
}

void OptionsEditChecks::KeyDown(OptionsEdit edit, int& key) {
    const QLineEdit* control = Control(edit);
    switch (FilterOptionsKey(key, static_cast<std::size_t>(control->text().size()))) {
    case OptionsKeyAction::Leave:
        break;
    case OptionsKeyAction::CheckThenLeave:
        Exit(edit);
        break;
    case OptionsKeyAction::Swallow:
        key = 0;
        break;
    }
}

bool OptionsEditChecks::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<OptionsEdit> edit = EditOf(watched);
    return edit ? EditEvent(*edit, event) : QObject::eventFilter(watched, event);
}

bool OptionsEditChecks::EditEvent(OptionsEdit edit, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // The focus coming back after a message box would take the refused value as previous.
        if (MovesBetweenControls(static_cast<QFocusEvent*>(event))) {
            Enter(edit);
        }
        return false;
    case QEvent::FocusOut: {
        if (!exitChecksAttached || !MovesBetweenControls(static_cast<QFocusEvent*>(event))) {
            return false;
        }
        // The edit finishes losing the focus first; afterwards it would clear the selection and
        // hide the cursor of a restore made by the exit check.
        Control(edit)->event(event);
        Exit(edit);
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
        KeyDown(edit, key);
        return key == 0;
    }
    default:
        return false;
    }
}

} // namespace kelvora
