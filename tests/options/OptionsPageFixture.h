#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <tuple>

#include <QByteArray>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "AnsweringPrompts.h"
#include "ScopedEnvironmentVariable.h"
#include "app/MainWindow.h"
#include "app/RunSession.h"
#include "settings/OptionsRules.h"

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Number of measurements, start and end of the delay, comparable as one.
using SettingsTriple = std::tuple<int, int, int>;
SettingsTriple Triple(const kelvora::SettingsValues& values);

// How a test takes the focus out of an edit.
enum class Leave { Tab, Backtab, FocusOther, Enter };

// One check of an Options edit: the page as the settings file leaves it, what is typed and how
// the edit is left, then the message shown and what holds afterwards.
struct EditCheckRow {
    const char* Name;
    const char* SettingsLines; // null: no settings file
    kelvora::OptionsEdit Edit;
    const char* Typed; // null: the text the page shows is left as it is
    Leave How;
    const char* Message; // null: the value is accepted
    SettingsTriple After;
    const char* TextAfter;
};

// Test lists show the row by its name.
inline void PrintTo(const EditCheckRow& row, std::ostream* out) {
    *out << row.Name;
}

// A fresh window per test, reading its settings from a fresh configuration folder, with every
// message of the Options page captured instead of shown.
class OptionsPageTest : public ::testing::Test {
protected:
    ~OptionsPageTest() override;

    // Writes the lines below the section header of the settings file unless they are null, then
    // creates the window.
    void CreateForm(const char* settingsLines = nullptr);
    // Deletes the window and creates it again on the same configuration folder.
    void RestartForm();
    kelvora::MainWindow& Form() { return *form; }
    SettingsTriple Values() const { return Triple(form->Session().Settings().Values()); }

    // Shows and activates the window so that focus changes raise real events, then opens the
    // Options page through the page control.
    void ShowOptionsPage();
    void ShowPage(const char* pageName);

    template <typename T = QWidget> T* Control(const char* name) const {
        T* control = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QLineEdit* Edit(kelvora::OptionsEdit edit) const;

    // Clicks into the edit, which gives it the focus, and replaces its whole text by typing.
    void TypeInto(QLineEdit* edit, const QString& text);
    void ClickInto(QLineEdit* edit);
    // TypeInto when a text is given, else only ClickInto.
    void ClickIntoAndType(QLineEdit* edit, const char* typed);
    void LeaveBy(Leave how, QLineEdit* edit);

    static bool HasWholeTextSelected(const QLineEdit* edit);

    QString SettingsFilePath() const;
    QByteArray SettingsFileContent() const;

    // What the window would have shown, in order.
    QStringList messages;
    // Captures the messages unless a test lets the real modal box show.
    kelvora::test::AnsweringPrompts prompts;

private:
    void CreateCapturingForm();

    QTemporaryDir configHome;
    kelvora::test::ScopedEnvironmentVariable configHomeVariable{"XDG_CONFIG_HOME",
                                                                configHome.path().toLocal8Bit()};
    std::unique_ptr<kelvora::MainWindow> form;
};
