#pragma once

#include <chrono>
#include <memory>
#include <ostream>

#include <QByteArray>
#include <QLocale>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "AnsweringPrompts.h"
#include "ScopedEnvironmentVariable.h"
#include "SteppedClock.h"
#include "app/MainWindow.h"
#include "app/RunSession.h"

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// A fresh window per test, reading its settings from a fresh configuration folder.
class MainFormTest : public ::testing::Test {
protected:
    ~MainFormTest() override;

    // Writes the lines into the [Kelvora] section of the settings file, then creates the window.
    void CreateForm(const QString& settingsLines = {});
    // The same with a stimulus delay of a tick or two, so that real trials run quickly.
    void CreateFormForTrials(const QString& settingsLines = {});
    // On the stepped clock: stopwatches and the random delay move only with it.
    void CreateSteppedForm(const QString& settingsLines = {});
    kelvora::MainWindow& Form() { return *form; }
    // As the program ends: the window and its session go.
    void DestroyForm() { form.reset(); }
    const kelvora::TrialEngine& Engine() const { return form->Session().Engine(); }

    template <typename T = QWidget> T* Control(const QString& name) const {
        T* control = form->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    QWidget* CurrentPage() const;
    void ShowPage(const QString& pageName);

    // The window as designed, shown without maximising, so that positions are known.
    void ShowAtDesignSize();
    // Through the window, so that the toolkit picks the control under the point as it does for
    // a real press; the point defaults to the target's centre.
    void Press(QWidget* target, Qt::MouseButton button, QPoint local = {});
    void Release(QWidget* target, Qt::MouseButton button, QPoint local = {});
    // The control the window finds under that point.
    QWidget* ControlAt(QWidget* target, QPoint local = {}) const;

    // Left press on the panel, released once the circle shows: a stimulus time is taken and the
    // engine waits for the right press. Needs a short delay in the settings.
    void ReleaseAfterStimulus();
    // One real trial through the panel: ReleaseAfterStimulus, then a right press.
    void RunTrial();
    // A right click on a point of the panel that no other control covers.
    void PressRightOnPanel();
    QPoint EmptyPanelPoint() const;
    // The same on the stepped clock, past a delay of at most delayMs, with the two times exact.
    void RunSteppedTrial(std::chrono::microseconds stimulus, std::chrono::microseconds secondButton,
                         std::chrono::milliseconds delay = std::chrono::milliseconds(1000));
    // A left press and its release before the stimulus could show.
    void ReleaseEarly();

    // The grid's cell as shown; row 1 is the first data row.
    QString Cell(int column, int row) const;
    int DataRowCount() const;

    SteppedClock clock;
    kelvora::test::AnsweringPrompts prompts;

private:
    void WriteSettings(const QString& settingsLines);
    QPoint WindowPoint(QWidget* target, QPoint local) const;

    QLocale previousLocale;
    QTemporaryDir configHome;
    kelvora::test::ScopedEnvironmentVariable configHomeVariable{"XDG_CONFIG_HOME",
                                                                configHome.path().toLocal8Bit()};
    std::unique_ptr<kelvora::MainWindow> form;
};
