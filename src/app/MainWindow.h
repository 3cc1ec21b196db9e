#pragma once

#include <functional>
#include <vector>

#include <QMainWindow>
#include <QString>

#include "clock/Clock.h"
#include "experiment/TrialView.h"
#include "platform/check/TimingReaders.h"
#include "settings/SettingId.h"
#include "ui_MainWindow.h"

class QShortcut;

namespace kelvora {

class AboutPage;
class DataPage;
class ExperimentScreen;
class OptionsPage;
class Prompts;
class RunSession;

// The program's one window: the tabs of the pages, full screen, the question before a close that
// would lose results, and the locale. The run itself lives in the session.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    // The settings are read from the file at the path and written back to it on closing; an
    // empty path keeps them in memory.
    MainWindow(Prompts& prompts, const QString& settingsFilePath, QWidget* parent = nullptr);
    // Tests step the stopwatches and the random seed by hand through their own clock.
    MainWindow(Prompts& prompts, const QString& settingsFilePath, const Clock& clock,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Centred on the primary screen, then maximised.
    void ShowCentredMaximised();

    RunSession& Session() { return *session; }
    const RunSession& Session() const { return *session; }
    const QString& IniFilePath() const;

    // Where the timing check gets its readings; tests replace them.
    std::function<std::vector<TimingReader>()> TimingCheckReaders;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The window's own surface; on the Experiment page the panel covers it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Ui::MainWindow ui;
    void PageChanged();
    void ShowPage(Page page);
    void ToggleFullScreen();
    // Whoever changed the window state, F11 or the window manager, the page follows it.
    void FitPageControlToWindowState();
    void ReadDecimalSeparator();
    void SettingChanged(SettingId setting);
    void ChoosePreciseTiming(bool on);
    // A refused edit keeps the Options page, whatever page its leaving was to open.
    void KeepOptionsPageAfterRefusal();
    void CheckTiming();

    SteadyClock steadyClock;
    Prompts& prompts;
    RunSession* session;
    ExperimentScreen* screen;
    DataPage* dataPage;
    OptionsPage* optionsPage;
    AboutPage* aboutPage;
    QShortcut* leaveFullScreenShortcut;
};

} // namespace kelvora
