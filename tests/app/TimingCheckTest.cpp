/*
 * Runs the timing check from the About page with readers supplied by the test, and checks what it
 * shows, reports and leaves alone. A reader has a title, a flag for running on the worker thread,
 * and a function that fills in measurements and can watch for a cancel. The click returns once the
 * check is over, so readers may write to the test's locals and the assertions can follow at once.
 * During the check, the progress dialog is observed by readers on the window thread or by timers.
 * The fixture runs one trial first, which gives the table and the engine something to preserve.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSysInfo>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "MainFormFixture.h"
#include "about/BuildInfo.h"
#include "platform/MotionArrivalSource.h"
#include "timing/check/TimingReport.h"
#include "timing/check/TimingReportText.h"

namespace {

using namespace std::chrono_literals;

// Read in binary mode, so a before-and-after comparison sees line endings as they are in the file.
std::string FileBytes(const QString& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Gives null when the form has no progress dialog, which callers outside a reader have to allow
// for.
QProgressDialog* Progress(kelvora::MainWindow& form) {
    return form.findChild<QProgressDialog*>(QStringLiteral("TimingCheckProgress"));
}

// As the user does: the progress's own Cancel button.
void ClickCancel(kelvora::MainWindow& form) {
    QTest::mouseClick(Progress(form)->findChild<QPushButton*>(), Qt::LeftButton);
}

// Null stands for no report, which is how the cancelled checks are verified.
QDialog* ReportDialog(kelvora::MainWindow& form) {
    return form.findChild<QDialog*>(QStringLiteral("TimingReportDialog"));
}

class TimingCheckTest : public MainFormTest {
protected:
    // The trial comes before the page change, since it is run on the Experiment page; the tests
    // then start from About, where the button is.
    void CreateOnAboutPage() {
        CreateFormForTrials();
        ShowAtDesignSize();
        RunTrial();
        ShowPage(QStringLiteral("TabItemAbout"));
    }
    void ClickCheckTiming() {
        QTest::mouseClick(Control(QStringLiteral("CheckTimingButton")), Qt::LeftButton);
    }
};

TEST_F(TimingCheckTest, ReadsOnTheExperimentScreenThenShowsAndCopiesTheReport) {
    CreateOnAboutPage();
    // Filled in by the readers while the check runs, because the page and the progress dialog have
    // changed again by the time the click returns.
    QWidget* pageWhileReading = nullptr;
    bool progressShown = false;
    std::thread::id workerThread;
    Form().TimingCheckReaders = [&] {
        return std::vector<kelvora::TimingReader>{
            {"Screens", false,
             [&](kelvora::TimingMeasurements& m, const std::atomic<bool>&) {
                 // This reader is marked false and so runs on the window thread, where it may look
                 // at widgets.
                 pageWhileReading = CurrentPage();
                 progressShown = Progress(Form()) != nullptr && Progress(Form())->isVisible();
                 m.ScreenCount = 2;
                 m.CompositorRunning = true;
             }},
            {"Clock", true,
             [&](kelvora::TimingMeasurements& m, const std::atomic<bool>&) {
                 // This one is marked true; it notes its thread and touches no widget, as widgets
                 // belong to the window thread.
                 workerThread = std::this_thread::get_id();
                 m.ClockResolution = 1ns;
             }},
        };
    };
    // The report's time has whole seconds.
    const QDateTime checkStarted = QDateTime::currentDateTime().addMSecs(-1000);
    // Does not return until both readers have run and the report is open.
    ClickCheckTiming();

    EXPECT_EQ(pageWhileReading, Control(QStringLiteral("TabItemExperiment")));
    EXPECT_TRUE(progressShown);
    EXPECT_NE(workerThread, std::this_thread::get_id());
    // The check moved to the Experiment page for its readings and has to bring the user back.
    EXPECT_EQ(CurrentPage(), Control(QStringLiteral("TabItemAbout")));

    // The same three values that the two readers set, assessed directly; a measurement lost
    // between the threads would make the reports differ.
    kelvora::TimingMeasurements expected;
    expected.ScreenCount = 2;
    expected.CompositorRunning = true;
    expected.ClockResolution = 1ns;
    const kelvora::TimingReport report = kelvora::AssessTiming(expected);
    ASSERT_TRUE(Form().Session().LastTimingReport());
    EXPECT_EQ(kelvora::TimingCheckSummaryLine(*Form().Session().LastTimingReport()),
              kelvora::TimingCheckSummaryLine(report));

    QDialog* dialog = ReportDialog(Form());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The offscreen screen is smaller than the report's own size.
    EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()))
        << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
    const auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("TimingReportTable"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), static_cast<int>(report.Lines.size()));
    // Every column is in view: the meaning wraps rather than running off the side.
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    // The right edge of the fourth and last column must lie within the visible width.
    EXPECT_LE(table->columnViewportPosition(3) + table->columnWidth(3), table->viewport()->width());
    for (int row = 0; row < table->rowCount(); ++row) {
        const kelvora::ReportLine& line = report.Lines[static_cast<std::size_t>(row)];
        SCOPED_TRACE(kelvora::QuantityName(line.Quantity));
        EXPECT_EQ(table->item(row, 0)->text().toStdString(), kelvora::QuantityName(line.Quantity));
        EXPECT_EQ(table->item(row, 1)->text().toStdString(), line.Value);
        EXPECT_EQ(table->item(row, 2)->text().toStdString(), kelvora::VerdictText(line.Judgement));
        EXPECT_EQ(table->item(row, 3)->text().toStdString(), line.Meaning);
    }

    // If the button did nothing, this text would still be there and the head below would not have
    // five lines.
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("CopyReportButton")),
                      Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    const QStringList head = copied.split(QLatin1Char('\n')).mid(0, 5);
    ASSERT_EQ(head.size(), 5);
    // Its head names when it was made, this computer, its system and this build.
    const QDateTime made =
        QDateTime::fromString(head[1].mid(head[1].indexOf(QLatin1Char(':')) + 2, 19),
                              QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The first colon ends the label, so the time starts two characters after its position, past
    // the colon and a space, and is 19 characters long. The lower bound lies a second early
    // because the fraction is cut off: a check begun at 10:00:05.7 may be stamped 10:00:05.
    EXPECT_TRUE(made >= checkStarted && made <= QDateTime::currentDateTime())
        << head[1].toStdString();
    EXPECT_EQ(head[2], QStringLiteral("Computer: ") + QSysInfo::machineHostName());
    EXPECT_TRUE(head[3].startsWith(QStringLiteral("Operating system: ") +
                                   QSysInfo::prettyProductName() + QStringLiteral(", ") +
                                   QSysInfo::kernelType()))
        << head[3].toStdString();
    EXPECT_TRUE(head[4].startsWith(
        QStringLiteral("Kelvora: ") +
        QString::fromUtf8(kelvora::ProductVersion.data(),
                          static_cast<qsizetype>(kelvora::ProductVersion.size())) +
        QStringLiteral(", compiled for ")))
        << head[4].toStdString();
    EXPECT_EQ(copied.section(QLatin1Char('\n'), 5).toStdString(),
              QString::fromStdString(kelvora::TimingReportText(report, {}))
                  .section(QLatin1Char('\n'), 5)
                  .toStdString());
    // A literal line, so that the wording is also checked without the functions that produced the
    // expected text.
    EXPECT_TRUE(copied.contains(QStringLiteral("Compositor: running [poor]")));
    dialog->close();
}

// The window manager cuts a title wider than the window and adds a resize handle below a window
// that can be resized; a progress that grows with a longer reading jumps.
TEST_F(TimingCheckTest, ProgressHoldsItsTitleAndEveryReadingWholeAtOneSize) {
    CreateOnAboutPage();
    // A short title followed by a long one: a dialog sized for the current reading would grow
    // between the two.
    const std::vector<std::string> titles = {
        "Clock", "Reading the display's frames and the presents that show them, one by one"};
    // What one reading sees of the progress dialog, kept by value since the dialog is gone when
    // the checks are made.
    struct Seen {
        QSize size;
        bool fixed = false;
        bool titleWhole = false;
        bool readingWhole = false;
    };
    std::vector<Seen> seen;
    Form().TimingCheckReaders = [&] {
        std::vector<kelvora::TimingReader> readers;
        readers.reserve(titles.size());
        for (const std::string& title : titles) {
            readers.push_back(
                {title, false, [&](kelvora::TimingMeasurements&, const auto&) {
                     // The readers here run on the window thread during their own reading, so the
                     // label holds the text of that very reading.
                     const QProgressDialog* progress = Progress(Form());
                     const auto* label = progress->findChild<QLabel*>();
                     // The title bar's font cannot be asked for here; the dialog's font in bold
                     // serves as the measure of the title's width.
                     QFont bold = progress->font();
                     bold.setBold(true);
                     const QString shownTitle = progress->windowTitle() +
                                                QStringLiteral(" \u2014 ") +
                                                QGuiApplication::applicationDisplayName();
                     // Equal minimum and maximum sizes mean that the window cannot be resized. The
                     // title must be narrower than the window, while the label's text may fill its
                     // area exactly.
                     seen.push_back(
                         {progress->size(), progress->minimumSize() == progress->maximumSize(),
                          QFontMetrics(bold).horizontalAdvance(shownTitle) < progress->width(),
                          label->fontMetrics().horizontalAdvance(label->text()) <=
                              label->contentsRect().width()});
                 }});
        }
        return readers;
    };
    ClickCheckTiming();
    ASSERT_EQ(seen.size(), titles.size());
    for (const Seen& reading : seen) {
        EXPECT_TRUE(reading.fixed);
        EXPECT_TRUE(reading.titleWhole);
        EXPECT_TRUE(reading.readingWhole);
        // Compared with the first reading, so a dialog that is wide enough but changes its size
        // still fails.
        EXPECT_EQ(reading.size, seen.front().size);
    }
    QDialog* report = ReportDialog(Form());
    ASSERT_NE(report, nullptr);
    report->close();
}

struct CancelRow {
    // Becomes part of the test's name, so it has to consist of characters that GoogleTest allows
    // there.
    const char* Name;
    // Whether the reader that is running when Cancel is pressed runs on the worker thread.
    bool OnWorkerThread;
};

class TimingCheckCancel : public TimingCheckTest, public testing::WithParamInterface<CancelRow> {};

// Takes a snapshot of settings, engine, table and clipboard, cancels during the first reader and
// expects the snapshot to hold, with no report and no later reader run.
TEST_P(TimingCheckCancel, LeavesTheWindowAsItWas) {
    CreateOnAboutPage();
    const QString settingsBefore = QString::fromStdString(FileBytes(Form().IniFilePath()));
    const int measurementBefore = Engine().MeasurementNumber();
    const int rowsBefore = DataRowCount();
    const QString firstTimeBefore = Cell(1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));

    bool laterReaderRan = false;
    bool cancelSeen = false;
    Form().TimingCheckReaders = [&] {
        return std::vector<kelvora::TimingReader>{
            {"Cancelled here", GetParam().OnWorkerThread,
             [&](kelvora::TimingMeasurements& m, const std::atomic<bool>& cancelled) {
                 // A value is measured before the cancel, so there is a partial result that must
                 // not turn into a report.
                 m.ScreenCount = 1;
                 // This reader occupies the window thread, so a timer could not fire while it
                 // waits below; it has to press the button itself.
                 if (!GetParam().OnWorkerThread) {
                     ClickCancel(Form());
                 }
                 // Generous: only a cancel that never arrives takes this long.
                 const auto giveUp = std::chrono::steady_clock::now() + 10s;
                 // The flag is polled every millisecond, as a long reading would do it. The time
                 // limit lets the test fail instead of hanging.
                 while (!cancelled.load() && std::chrono::steady_clock::now() < giveUp) {
                     std::this_thread::sleep_for(1ms);
                 }
                 cancelSeen = cancelled.load();
             }},
            {"Never", false,
             [&](kelvora::TimingMeasurements&, const std::atomic<bool>&) {
                 // Must stay unset: a cancel ends the whole check, not just the reader that was
                 // running.
                 laterReaderRan = true;
             }},
        };
    };
    if (GetParam().OnWorkerThread) {
        // The worker must not touch widgets, so the click comes from the window thread, whose
        // event loop keeps running while the worker reads.
        QTimer::singleShot(50, &Form(), [this] { ClickCancel(Form()); });
    }
    ClickCheckTiming();

    EXPECT_TRUE(cancelSeen);
    EXPECT_FALSE(laterReaderRan);
    EXPECT_EQ(ReportDialog(Form()), nullptr);
    EXPECT_FALSE(Form().Session().LastTimingReport());
    EXPECT_EQ(CurrentPage(), Control(QStringLiteral("TabItemAbout")));
    EXPECT_EQ(Engine().MeasurementNumber(), measurementBefore);
    EXPECT_EQ(DataRowCount(), rowsBefore);
    EXPECT_EQ(Cell(1, 1), firstTimeBefore);
    EXPECT_EQ(QString::fromStdString(FileBytes(Form().IniFilePath())), settingsBefore);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("held before"));
}

// Runs the test once for each thread a reader can be on and names each run after its row.
INSTANTIATE_TEST_SUITE_P(Table, TimingCheckCancel,
                         testing::Values(CancelRow{"WhileReadingOnTheWindowThread", false},
                                         CancelRow{"WhileReadingOnTheWorkerThread", true}),
                         [](const testing::TestParamInfo<CancelRow>& info) {
                             return std::string(info.param.Name);
                         });

// Stands in for the input thread: a mouse at 125 Hz moved all the while it is asked.
class MouseAt125Hz final : public kelvora::MotionArrivalSource {
public:
    bool ReadsMotion() const override { return true; }
    void StartMotionArrivals() override {
        ++starts;
        recording = true;
    }
    // Gives the same 400 stamps however long it recorded: from 10 s in steps of 8 ms, the last at
    // 13.192 s. A step of 8 ms is 1000 / 8 = 125 reports a second.
    std::vector<std::chrono::nanoseconds> StopMotionArrivals() override {
        ++stops;
        recording = false;
        constexpr int Reports = 400;
        std::vector<std::chrono::nanoseconds> arrivals;
        arrivals.reserve(Reports);
        for (int i = 0; i < Reports; ++i) {
            arrivals.emplace_back(10s + i * 8ms);
        }
        return arrivals;
    }

    // The counts show that a step starts and stops the source exactly once; the flag shows whether
    // it is recording at the moment.
    int starts = 0;
    int stops = 0;
    bool recording = false;
};

// Two seconds is short for a test and still gives the countdown two different texts, 2 s and 1 s.
constexpr auto MotionStepForTests = 2s;

// The step tells the person what to do and counts its time down; the source records while the
// step shows and no longer after, and the report gives the rate it recorded.
TEST_F(TimingCheckTest, MotionStepCountsDownItsInstructionThenReportsTheRate) {
    CreateOnAboutPage();
    // Shared between the reader and the test, which asks it for its counts after the check.
    const auto mouse = std::make_shared<MouseAt125Hz>();
    const kelvora::TimingReader step = kelvora::MouseMotionReader(mouse, MotionStepForTests);
    Form().TimingCheckReaders = [&] {
        return std::vector<kelvora::TimingReader>{step};
    };
    std::vector<QString> shown;
    bool recordedWhileShown = false;
    bool shownWhole = true;
    // The step waits in the event loop, so this timer can look at the dialog every 20 ms while the
    // check is running.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &Form(), [&] {
        const QProgressDialog* progress = Progress(Form());
        // The timer may fire before the dialog appears or after it goes.
        if (progress == nullptr || !progress->isVisible()) {
            return;
        }
        // Once seen, it stays true; a single tick with the dialog visible and the source recording
        // is enough.
        recordedWhileShown = recordedWhileShown || mouse->recording;
        const auto* label = progress->findChild<QLabel*>();
        // Many ticks see the same text, so one is added when it differs from the last. The list
        // then holds the sequence of countdown texts, and their widths are checked as they appear.
        if (shown.empty() || shown.back() != label->text()) {
            shown.push_back(label->text());
            shownWhole = shownWhole && label->fontMetrics().horizontalAdvance(label->text()) <=
                                           label->contentsRect().width();
        }
    });
    watch.start(20);
    ClickCheckTiming();
    watch.stop();

    const QString instruction = QString::fromStdString(step.Title);
    EXPECT_TRUE(instruction.startsWith(QStringLiteral("Move the mouse")));
    // The whole sequence is compared, so a skipped second, a repeat or a final 0 s would fail.
    EXPECT_EQ(shown, (std::vector<QString>{instruction + QStringLiteral(": 2 s"),
                                           instruction + QStringLiteral(": 1 s")}));
    EXPECT_TRUE(recordedWhileShown);
    EXPECT_FALSE(mouse->recording);
    EXPECT_TRUE(shownWhole);
    EXPECT_EQ(mouse->starts, 1);
    EXPECT_EQ(mouse->stops, 1);
    ASSERT_TRUE(Form().Session().LastTimingReport());
    const std::vector<kelvora::ReportLine>& lines = Form().Session().LastTimingReport()->Lines;
    const auto rate = std::find_if(lines.begin(), lines.end(), [](const kelvora::ReportLine& l) {
        return l.Quantity == kelvora::ReportQuantity::MouseReportRate;
    });
    ASSERT_NE(rate, lines.end());
    // From the stamps' spacing of 8 ms, not from the length of the step.
    EXPECT_EQ(rate->Value, "125 Hz, a report every 8.00 ms");
    QDialog* report = ReportDialog(Form());
    ASSERT_NE(report, nullptr);
    report->close();
}

// Cancelled while the person moves the mouse: the source is told to stop, so that the thread
// reads no motion afterwards, and nothing is reported.
TEST_F(TimingCheckTest, MotionStepCancelledStopsTheRecording) {
    CreateOnAboutPage();
    const auto mouse = std::make_shared<MouseAt125Hz>();
    Form().TimingCheckReaders = [&] {
        // Only the cancel ends a step this long in a test.
        return std::vector<kelvora::TimingReader>{kelvora::MouseMotionReader(mouse, 60s)};
    };
    bool cancelClicked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &Form(), [&] {
        // Waits until the source records, so the cancel falls inside the step. The second
        // condition keeps later ticks from clicking again.
        if (mouse->recording && !cancelClicked) {
            cancelClicked = true;
            ClickCancel(Form());
        }
    });
    watch.start(10);
    ClickCheckTiming();
    watch.stop();
    EXPECT_TRUE(cancelClicked);
    // Exactly one stop: the cancel must end the recording, and the end of the check must not stop
    // it a second time.
    EXPECT_EQ(mouse->stops, 1);
    EXPECT_FALSE(mouse->recording);
    EXPECT_EQ(ReportDialog(Form()), nullptr);
    EXPECT_FALSE(Form().Session().LastTimingReport());
}

// Where no input thread reads motion, the check asks nobody to move the mouse; where one does,
// it asks last, so that the hand disturbs no other reading.
TEST_F(TimingCheckTest, SystemReadersAskForMotionOnlyWhereASourceReadsIt) {
    CreateOnAboutPage();
    // The title is what identifies the motion step in the lists below.
    const std::string instruction =
        kelvora::MouseMotionReader(std::make_shared<MouseAt125Hz>()).Title;
    const std::vector<kelvora::TimingReader> without =
        kelvora::SystemTimingReaders(Form().windowHandle(), {}, nullptr);
    EXPECT_TRUE(std::none_of(without.begin(), without.end(), [&](const kelvora::TimingReader& r) {
        return r.Title == instruction;
    }));
    const std::vector<kelvora::TimingReader> with =
        kelvora::SystemTimingReaders(Form().windowHandle(), {}, std::make_shared<MouseAt125Hz>());
    // A source adds one reader and takes none away; together with the check of the last title,
    // this puts the motion step after the other readings.
    ASSERT_EQ(with.size(), without.size() + 1);
    EXPECT_EQ(with.back().Title, instruction);
    // The step was built without a duration above, so the system's list is held to the default
    // one.
    EXPECT_EQ(with.back().Countdown, kelvora::MouseMotionDuration);
}

// The counterpart of the cancelled case: a check that runs to its end and opens its report must
// leave the run as it was, too.
TEST_F(TimingCheckTest, AFinishedCheckLeavesRunStateTableAndSettingsAlone) {
    CreateOnAboutPage();
    const std::string settingsBefore = FileBytes(Form().IniFilePath());
    const int measurementBefore = Engine().MeasurementNumber();
    const QString firstTimeBefore = Cell(1, 1);
    // One reader that measures nothing is enough to take the check through its whole course,
    // worker thread included.
    Form().TimingCheckReaders = [] {
        return std::vector<kelvora::TimingReader>{
            {"Nothing", true, [](kelvora::TimingMeasurements&, const std::atomic<bool>&) {
             }}};
    };
    ClickCheckTiming();
    ASSERT_NE(ReportDialog(Form()), nullptr);
    ReportDialog(Form())->close();
    EXPECT_EQ(CurrentPage(), Control(QStringLiteral("TabItemAbout")));
    EXPECT_EQ(Engine().MeasurementNumber(), measurementBefore);
    // The check switches to the Experiment page and back, which must not leave a trial begun.
    EXPECT_FALSE(Engine().FirstButtonDown());
    EXPECT_EQ(Cell(1, 1), firstTimeBefore);
    EXPECT_EQ(FileBytes(Form().IniFilePath()), settingsBefore);
}

} // namespace
