/*
 * Drives a real main window with simulated clicks and keys for the tests of the Options page.
 * CreateForm puts the settings file in place before it builds the window, and ShowOptionsPage then
 * activates that window, which the click and typing helpers need because they assert on the focus.
 * Pointers got from Control or Edit die with the window, so they must be looked up again after
 * CreateForm or RestartForm.
 */
#include "OptionsPageFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>

#include "settings/SettingsLocation.h"

using kelvora::OptionsEdit;

SettingsTriple Triple(const kelvora::SettingsValues& values) {
    return {values.NumberOfMeasurements, values.DelayForStimulusShowupStart,
            values.DelayForStimulusShowupEnd};
}

OptionsPageTest::~OptionsPageTest() {
    form.reset();
}

void OptionsPageTest::CreateForm(const char* settingsLines) {
    ASSERT_TRUE(configHome.isValid());
    if (settingsLines != nullptr) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(SettingsFilePath()).path()));
        // WriteOnly empties a file left by an earlier call, and the file is flushed and closed at
        // the end of this block, before the window is built on its path.
        QFile file(SettingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Kelvora]\n") + settingsLines);
    }
    CreateCapturingForm();
}

void OptionsPageTest::RestartForm() {
    // Without this, make_unique would build the new window before the assignment deleted the old
    // one, and both would exist for a while on the same settings file.
    form.reset();
    CreateCapturingForm();
}

void OptionsPageTest::CreateCapturingForm() {
    form = std::make_unique<kelvora::MainWindow>(prompts, kelvora::LocateSettings().IniFilePath);
    // Set anew for each window, so a test that wants the real box must clear it after CreateForm
    // or RestartForm.
    prompts.Message = [this](const QString& text) {
        messages << text;
    };
}

void OptionsPageTest::ShowOptionsPage() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ShowPage("TabItemOptions");
}

void OptionsPageTest::ShowPage(const char* pageName) {
    Control<QTabWidget>("PageControl1")->setCurrentWidget(Control(pageName));
}

QLineEdit* OptionsPageTest::Edit(OptionsEdit edit) const {
    switch (edit) {
    case OptionsEdit::DelayForStimulusShowupStart:
        return Control<QLineEdit>("DelayForStimulusShowupStartEdit");
    case OptionsEdit::DelayForStimulusShowupEnd:
        return Control<QLineEdit>("DelayForStimulusShowupEndEdit");
    case OptionsEdit::NumberOfMeasurements:
        break;
    }
    return Control<QLineEdit>("NumberOfMeasurementsEdit");
}

void OptionsPageTest::ClickInto(QLineEdit* edit) {
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->hasFocus());
}

void OptionsPageTest::ClickIntoAndType(QLineEdit* edit, const char* typed) {
    if (typed != nullptr) {
        TypeInto(edit, QString::fromLatin1(typed));
    } else {
        ClickInto(edit);
    }
}

void OptionsPageTest::TypeInto(QLineEdit* edit, const QString& text) {
    ClickInto(edit);
    // As a drag over the text would; the key filter swallows Ctrl+A.
    edit->selectAll();
    // keyClicks sends nothing for an empty text, so a Backspace has to delete the selection.
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(edit, text);
    }
    ASSERT_EQ(edit->text(), text);
}

void OptionsPageTest::LeaveBy(Leave how, QLineEdit* edit) {
    switch (how) {
    case Leave::Tab:
        QTest::keyClick(edit, Qt::Key_Tab);
        break;
    case Leave::Backtab:
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Leave::FocusOther:
        // This way out does not touch the edit, which may therefore be null; the box gets the
        // focus without being toggled.
        Control("AutoViewDataTableCheckBox")->setFocus(Qt::MouseFocusReason);
        break;
    case Leave::Enter:
        QTest::keyClick(edit, Qt::Key_Return);
        break;
    }
}

bool OptionsPageTest::HasWholeTextSelected(const QLineEdit* edit) {
    // An empty edit gives false: it has no selection, even though both texts are equal.
    return edit->hasSelectedText() && edit->selectedText() == edit->text();
}

QString OptionsPageTest::SettingsFilePath() const {
    return configHome.filePath(QStringLiteral("Orvantis/Kelvora/Kelvora.ini"));
}

QByteArray OptionsPageTest::SettingsFileContent() const {
    QFile file(SettingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
