#include "app/MainWindow.h"

#include <memory>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QWindowStateChangeEvent>

#include "app/AboutPage.h"
#include "app/AfterFirstPaint.h"
#include "app/CloseOnTerminationSignals.h"
#include "app/DataPage.h"
#include "app/ExperimentScreen.h"
#include "app/MouseButtonFromQt.h"
#include "app/OptionsPage.h"
#include "app/Prompts.h"
#include "app/RunSession.h"
#include "app/TimingCheckProgress.h"
#include "app/TimingReportContent.h"
#include "app/Utf8Text.h"
#include "platform/PreciseTiming.h"
#include "platform/audio/SoundCardInput.h"
#include "settings/RunsFolderCheck.h"

namespace kelvora {

MainWindow::MainWindow(Prompts& windowPrompts, const QString& settingsFilePath, QWidget* parent)
    : MainWindow(windowPrompts, settingsFilePath, steadyClock, parent) {}

MainWindow::MainWindow(Prompts& windowPrompts, const QString& settingsFilePath, const Clock& clock,
                       QWidget* parent)
    : QMainWindow(parent), prompts(windowPrompts),
      session(new RunSession(clock, settingsFilePath, this)) {
    ui.setupUi(this);
    screen = new ExperimentScreen(*session, clock);
    dataPage = new DataPage(*session, prompts);
    optionsPage = new OptionsPage(session->Settings(), prompts);
    aboutPage = new AboutPage(settingsFilePath, session->Settings());
    for (QWidget* page : {static_cast<QWidget*>(screen), static_cast<QWidget*>(dataPage),
                          static_cast<QWidget*>(optionsPage), static_cast<QWidget*>(aboutPage)}) {
        ui.PageControl1->addTab(page, page->windowTitle());
    }
    ui.PageControl1->setCurrentWidget(screen);
    // A press that a control of the Data, Options or About page leaves unhandled would otherwise
    // bubble up to the window's own mouse handlers and reach the trial engine.
    ui.PageControl1->setAttribute(Qt::WA_NoMousePropagation);

    connect(ui.PageControl1, &QTabWidget::currentChanged, this, &MainWindow::PageChanged);
    connect(session, &RunSession::PageRequested, this, &MainWindow::ShowPage);
    connect(&session->Settings(), &SettingsInForce::Changed, this, &MainWindow::SettingChanged);
    connect(optionsPage, &OptionsPage::EditRefused, this, &MainWindow::KeepOptionsPageAfterRefusal);
    connect(session, &RunSession::RunCannotBeSaved, this, [this](const QString& problem) {
        prompts.ShowMessage(this, FromUtf8(RunStartUnsavedMessage(Utf8(problem))));
    });
    connect(aboutPage, &AboutPage::CheckTimingClicked, this, &MainWindow::CheckTiming);

    auto* toggle = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(toggle, &QShortcut::activated, this, &MainWindow::ToggleFullScreen);
    // Only while full screen, so that Escape keeps its meaning everywhere else.
    leaveFullScreenShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leaveFullScreenShortcut->setEnabled(false);
    connect(leaveFullScreenShortcut, &QShortcut::activated, this, &MainWindow::ToggleFullScreen);

    TimingCheckReaders = [this] {
        // The platform's own answer, also when precise timing has not been switched on yet; the
        // motion reader keeps it for as long as the readers live.
        const std::shared_ptr<PreciseTiming> timing = screen->PlatformTiming();
        MotionArrivalSource* motion = timing->MotionArrivals();
        return SystemTimingReaders(
            windowHandle(), timing->Parts(),
            motion != nullptr ? std::shared_ptr<MotionArrivalSource>(timing, motion) : nullptr);
    };

    session->SetDisplayReader([this] { return ReadDisplayFacts(windowHandle()); });
    session->SetScreenReader([this] { return screen->Facts(); });
    session->SetSoundCardInput(OpenSoundCardInput);

    session->Begin();
    ReadDecimalSeparator();
}

const QString& MainWindow::IniFilePath() const {
    return session->SettingsFilePath();
}

MainWindow::~MainWindow() {
    // The pages go before the session they show, which is the window's first child.
    delete ui.PageControl1;
}

void MainWindow::ShowCentredMaximised() {
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    // Integer division truncates toward zero, also for a screen narrower than the window.
    move((primary.width() - width()) / 2, (primary.height() - height()) / 2);
    screen->ShowStartCaption();
    showMaximized();
    screen->WindowShown();
    // The first run starts with the window; its message belongs over the window, once painted,
    // and probing the folder need not delay that picture.
    AfterFirstPaint(*this, [this] { session->TellIfRunCannotBeSaved(); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A logout or a Ctrl+C cannot wait for an answer.
    if (session->CloseLosesResults() && !TerminationCloseUnderWay() &&
        !prompts.Confirm(this,
                         QStringLiteral("The measurements of this run are neither saved to "
                                        "a file nor copied to the clipboard. Close anyway?"))) {
        event->ignore();
        return;
    }
    session->SaveSettings();
    screen->ReleasePictures();
    event->accept();
}

// Every page is placed from the window's size, so the window lays them out.
void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutInput input = screen->LayoutInputFor(width(), height());
    input.DataStringGrid = dataPage->TablePlace();
    const ExperimentLayout layout = ComputeExperimentLayout(input);
    screen->ApplyLayout(layout);
    dataPage->ApplyLayout(layout);
    aboutPage->ApplyLayout(layout);
    screen->SurfaceChanged();
    screen->RepaintInstructions();
    QCoreApplication::processEvents();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        ReadDecimalSeparator();
    } else if (event->type() == QEvent::WindowStateChange) {
        // Full screen is for the experiment, from whichever page it was asked.
        if (isFullScreen() && !static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(
                                  Qt::WindowFullScreen)) {
            ui.PageControl1->setCurrentWidget(screen);
        }
        FitPageControlToWindowState();
        screen->SurfaceChanged();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::ReadDecimalSeparator() {
    session->SetDecimalSeparator(QLocale().decimalPoint().toStdString());
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    screen->ButtonDown(MouseButtonFromQt(event->button()));
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    screen->ButtonUp(MouseButtonFromQt(event->button()));
}

void MainWindow::PageChanged() {
    FitPageControlToWindowState();
    QWidget* page = ui.PageControl1->currentWidget();
    if (page == optionsPage) {
        optionsPage->Shown(*ui.PageControl1);
    } else if (page == dataPage) {
        dataPage->Shown();
    }
}

void MainWindow::ShowPage(Page page) {
    ui.PageControl1->setCurrentWidget(page == Page::Data ? static_cast<QWidget*>(dataPage)
                                                         : static_cast<QWidget*>(screen));
}

void MainWindow::ToggleFullScreen() {
    // Keeps the maximised flag, so that leaving full screen gives the maximised window again.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void MainWindow::FitPageControlToWindowState() {
    const bool fullScreen = isFullScreen();
    leaveFullScreenShortcut->setEnabled(fullScreen);
    const bool experimentOnly = fullScreen && ui.PageControl1->currentWidget() == screen;
    // Without its tab strip and frame the black panel covers the whole screen.
    ui.PageControl1->tabBar()->setVisible(!experimentOnly);
    ui.PageControl1->setDocumentMode(experimentOnly);
}

void MainWindow::SettingChanged(SettingId setting) {
    if (setting == SettingId::PreciseTiming) {
        ChoosePreciseTiming(session->Settings().Switches().PreciseTiming);
    }
}

void MainWindow::ChoosePreciseTiming(bool on) {
    const PreciseTimingParts parts = screen->SetPreciseTiming(on);
    session->SetTimingParts(parts);
    optionsPage->ShowPreciseTimingStatus(on, parts);
}

void MainWindow::KeepOptionsPageAfterRefusal() {
    // The refusal may have come from the page switch itself, whose end is still to run: only
    // once it is done can the Options page be shown again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (ui.PageControl1->currentWidget() != optionsPage) {
                ui.PageControl1->setCurrentWidget(optionsPage);
                optionsPage->FocusRefusedEdit();
            }
        },
        Qt::QueuedConnection);
}

void MainWindow::CheckTiming() {
    const std::vector<TimingReader> readers = TimingCheckReaders();
    QWidget* page = ui.PageControl1->currentWidget();
    // The check reads the frames of the screen the experiment shows on.
    ui.PageControl1->setCurrentWidget(screen);
    const std::optional<TimingMeasurements> measurements =
        RunTimingCheckWithProgress(this, readers);
    ui.PageControl1->setCurrentWidget(page);
    if (!measurements) {
        return;
    }
    session->SetLastTimingReport(AssessTiming(*measurements));
    OpenReport(TimingReportContent(*session->LastTimingReport()), this);
}

} // namespace kelvora
