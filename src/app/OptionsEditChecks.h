#pragma once

#include <array>
#include <optional>
#include <utility>

#include <QObject>

#include "settings/OptionsRules.h"
#include "settings/SettingsValues.h"

class QEvent;
class QLineEdit;
class QWidget;

namespace kelvora {

class Prompts;
class SettingsInForce;

// The checks of the Options page's numeric edits, driven by the focus: an edit's text is checked
// as the edit is left or Enter is pressed in it; an accepted value is put in force, a refused one
// is answered with a message, after which the value held when the edit was entered comes back
// with its text, the focus and the whole text selected.
class OptionsEditChecks final : public QObject {
    Q_OBJECT

public:
    using Edits = std::array<std::pair<OptionsEdit, QLineEdit*>, 3>;

    // The messages belong to the page's window. The owner ends the checks before the edits.
    OptionsEditChecks(Edits edits, SettingsInForce& settings, Prompts& prompts, QWidget& page);

    // The page is shown in the tabs: fills the edits with the numbers in force, which become the
    // values a refusal falls back to, without running any check.
    void Refresh(QWidget& tabs);
    // The edit whose value was refused last takes the focus again with its whole text selected,
    // without counting as entered.
    void FocusRefusedEdit();

signals:
    // A refusal's message has closed and the previous value is back.
    void Refused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Control(OptionsEdit edit) const;
    std::optional<OptionsEdit> EditOf(const QObject* watched) const;
    bool EditEvent(OptionsEdit edit, QEvent* event);
    void Enter(OptionsEdit edit);
    void Exit(OptionsEdit edit);
    void KeyDown(OptionsEdit edit, int& key);

    const Edits edits;
    SettingsInForce& settings;
    Prompts& prompts;
    QWidget& page;
    SettingsValues previousValues;
    std::optional<OptionsEdit> lastRefused;
    // Detached while the edits are filled or the focus is handed back.
    bool exitChecksAttached = true;
};

} // namespace kelvora
