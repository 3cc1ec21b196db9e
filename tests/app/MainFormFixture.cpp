/*
 * Builds a main window on a temporary configuration folder and drives it with real mouse events,
 * so that tests can run whole trials and read the results from the grid. A test first creates the
 * window, then shows it with ShowAtDesignSize, because presses go through the native window
 * handle. Trials run either on real time with short delays or on the stepped clock, which the
 * helper moves between the press, the release and the right click. Assertions in these helpers end
 * only the helper, so the calling test goes on after a failure.
 */
#include "MainFormFixture.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "settings/SettingsLocation.h"

// The window goes first, so that its destruction still runs under the locale the test used.
MainFormTest::~MainFormTest() {
    form.reset();
    QLocale::setDefault(previousLocale);
}

// Opening for writing truncates the file, so a second call replaces the earlier lines. With no
// lines nothing is written, and a file from an earlier call stays.
void MainFormTest::WriteSettings(const QString& settingsLines) {
    ASSERT_TRUE(configHome.isValid());
    if (!settingsLines.isEmpty()) {
        const QString folder = configHome.filePath(QStringLiteral("Orvantis/Kelvora"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/Kelvora.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("[Kelvora]\n") + settingsLines).toUtf8());
    }
}

void MainFormTest::CreateForm(const QString& settingsLines) {
    WriteSettings(settingsLines);
    // On a repeated call the new window is built before the assignment destroys the old one.
    form = std::make_unique<kelvora::MainWindow>(prompts, kelvora::LocateSettings().IniFilePath);
}

void MainFormTest::CreateSteppedForm(const QString& settingsLines) {
    WriteSettings(settingsLines);
    form = std::make_unique<kelvora::MainWindow>(prompts, kelvora::LocateSettings().IniFilePath,
                                                 clock);
}

void MainFormTest::CreateFormForTrials(const QString& settingsLines) {
    // The delays are appended directly, so lines passed in must end with a line break.
    CreateForm(settingsLines + QStringLiteral("delay_for_stimulus_showup_start=1\n"
                                              "delay_for_stimulus_showup_end=2\n"));
}

QWidget* MainFormTest::CurrentPage() const {
    return Control<QTabWidget>(QStringLiteral("PageControl1"))->currentWidget();
}

void MainFormTest::ShowPage(const QString& pageName) {
    Control<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentWidget(Control(pageName));
}

void MainFormTest::ShowAtDesignSize() {
    form->resize(642, 456);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

// A null point, which is also (0, 0), means the centre: (49, 19) in a target of 100 by 40. The
// exact top left corner therefore cannot be asked for.
QPoint MainFormTest::WindowPoint(QWidget* target, QPoint local) const {
    return target->mapTo(form.get(), local.isNull() ? target->rect().center() : local);
}

QWidget* MainFormTest::ControlAt(QWidget* target, QPoint local) const {
    return form->childAt(WindowPoint(target, local));
}

void MainFormTest::Press(QWidget* target, Qt::MouseButton button, QPoint local) {
    QTest::mousePress(form->windowHandle(), button, {}, WindowPoint(target, local));
}

void MainFormTest::Release(QWidget* target, Qt::MouseButton button, QPoint local) {
    QTest::mouseRelease(form->windowHandle(), button, {}, WindowPoint(target, local));
}

// Five pixels in from the bottom right corner: (637, 451) on a panel of 642 by 456.
QPoint MainFormTest::EmptyPanelPoint() const {
    const QWidget* panel = Control(QStringLiteral("BackgroundBlackPanel"));
    return {panel->width() - 5, panel->height() - 5};
}

void MainFormTest::ReleaseAfterStimulus() {
    auto* panel = Control(QStringLiteral("BackgroundBlackPanel"));
    const QPoint empty = EmptyPanelPoint();
    // If another control covered the point, it would take the press and no trial would start.
    ASSERT_EQ(ControlAt(panel, empty), panel);
    Press(panel, Qt::LeftButton, empty);
    // Qt Test's own checks only return from a failing GoogleTest test.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Control(QStringLiteral("CircleImage"))->isVisible(); }));
    Release(panel, Qt::LeftButton, empty);
    ASSERT_TRUE(Engine().StimulusTimeTaken());
}

void MainFormTest::RunTrial() {
    ReleaseAfterStimulus();
    PressRightOnPanel();
}

void MainFormTest::PressRightOnPanel() {
    auto* panel = Control(QStringLiteral("BackgroundBlackPanel"));
    Press(panel, Qt::RightButton, EmptyPanelPoint());
    Release(panel, Qt::RightButton, EmptyPanelPoint());
}

QString MainFormTest::Cell(int column, int row) const {
    const QAbstractItemModel* model =
        Control<QTableView>(QStringLiteral("DataStringGrid"))->model();
    // Row 1 is the model's row 0, as the model does not count the header.
    return model->index(row - 1, column).data().toString();
}

int MainFormTest::DataRowCount() const {
    return Control<QTableView>(QStringLiteral("DataStringGrid"))->model()->rowCount();
}

void MainFormTest::RunSteppedTrial(std::chrono::microseconds stimulus,
                                   std::chrono::microseconds secondButton,
                                   std::chrono::milliseconds delay) {
    auto* panel = Control(QStringLiteral("BackgroundBlackPanel"));
    const QPoint empty = EmptyPanelPoint();
    ASSERT_EQ(ControlAt(panel, empty), panel);
    Press(panel, Qt::LeftButton, empty);
    // One millisecond past the longest delay, so any random delay up to it is over: 1001 ms for
    // the default of 1000.
    clock.Advance(delay + std::chrono::milliseconds(1));
    // The stimulus stopwatch starts at the timer's next tick, while the clock stands still.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return Control(QStringLiteral("CircleImage"))->isVisible(); }));
    // The clock moves only between the events, so the two times come out exactly as passed in.
    clock.Advance(stimulus);
    Release(panel, Qt::LeftButton, empty);
    clock.Advance(secondButton);
    PressRightOnPanel();
}

void MainFormTest::ReleaseEarly() {
    auto* panel = Control(QStringLiteral("BackgroundBlackPanel"));
    const QPoint empty = EmptyPanelPoint();
    // No wait lies between press and release, so the event loop gets no turn here to show the
    // stimulus.
    Press(panel, Qt::LeftButton, empty);
    Release(panel, Qt::LeftButton, empty);
}
