#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include "MainFormFixture.h"
#include "app/AfterFirstPaint.h"
#include "app/CloseOnTerminationSignals.h"
#include "timing/check/TimingReport.h"
#include "timing/check/TimingReportText.h"

namespace {

// Short delays keep the trials quick; the run stays open for more than the tests need.
class RunFileTest : public MainFormTest {
protected:
    void CreateSavingForm(const QString& folder, const QString& more = {}) {
        CreateForm(QStringLiteral("number_of_measurements=5\ndelay_for_stimulus_showup_start=10\n"
                                  "delay_for_stimulus_showup_end=30\nruns_folder=") +
                   folder + QStringLiteral("\n") + more);
        ShowAtDesignSize();
    }
    QStringList RunFiles() {
        Form().Session().WaitUntilRunsWritten();
        return QDir(runs_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList Lines(const QString& name) {
        QFile file(runs_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList MeasurementLines(const QString& name) {
        QStringList lines = Lines(name);
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1Char('#')); });
        EXPECT_FALSE(lines.isEmpty());
        lines.removeFirst();
        return lines;
    }
    void StartNewMeasurement() {
        ShowPage(QStringLiteral("TabItemData"));
        QTest::mouseClick(Control(QStringLiteral("ClearDataTableButton")), Qt::LeftButton);
    }

    QTemporaryDir runs_;
};

TEST_F(RunFileTest, EachRecordedRowIsSavedAsTheTableShowsIt) {
    CreateSavingForm(runs_.path());
    Control<QLineEdit>(QStringLiteral("ParticipantEdit"))->setText(QStringLiteral("P012"));
    RunTrial();
    RunTrial();

    const QStringList files = RunFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d{6}_P012\\.tsv$"))
                    .match(files.front())
                    .hasMatch())
        << files.front().toStdString();
    const QStringList lines = Lines(files.front());
    EXPECT_TRUE(lines.contains(QStringLiteral("# participant\tP012")));
    EXPECT_TRUE(lines.contains(QStringLiteral("# number_of_measurements\t5")));
    const QStringList rows = MeasurementLines(files.front());
    ASSERT_EQ(rows.size(), 2);
    for (int row = 1; row <= 2; ++row) {
        SCOPED_TRACE(row);
        const QStringList fields = rows[row - 1].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 13);
        EXPECT_EQ(fields[0], Cell(0, row));
        EXPECT_DOUBLE_EQ(fields[1].toDouble(), Cell(1, row).toDouble());
        EXPECT_DOUBLE_EQ(fields[2].toDouble(), Cell(2, row).toDouble());
        EXPECT_GE(fields[3].toInt(), 10);
        EXPECT_LT(fields[3].toInt(), 30);
        EXPECT_EQ(fields[4], "0");
    }
}

// A label pasted with a line break must not add a line of its own to the file's header.
TEST_F(RunFileTest, APastedParticipantStaysOnItsHeaderLine) {
    CreateSavingForm(runs_.path());
    auto* edit = Control<QLineEdit>(QStringLiteral("ParticipantEdit"));
    QApplication::clipboard()->setText(QStringLiteral("P7\n# number_of_measurements\t99"));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("P7# number_of_measurements\t99"));
    RunTrial();

    const QStringList files = RunFiles();
    ASSERT_EQ(files.size(), 1);
    const QStringList lines = Lines(files.front());
    EXPECT_TRUE(lines.contains(QStringLiteral("# number_of_measurements\t5")));
    EXPECT_FALSE(lines.contains(QStringLiteral("# number_of_measurements\t99")));
}

TEST_F(RunFileTest, ANewMeasurementStartsANewFile) {
    CreateSavingForm(runs_.path());
    RunTrial();
    StartNewMeasurement();
    RunTrial();
    RunTrial();

    const QStringList files = RunFiles();
    ASSERT_EQ(files.size(), 2);
    std::vector<qsizetype> counts{MeasurementLines(files[0]).size(),
                                  MeasurementLines(files[1]).size()};
    std::ranges::sort(counts);
    EXPECT_EQ(counts, (std::vector<qsizetype>{1, 2}));
}

// The run under way when the check finishes keeps the header it started with; the runs after it
// carry the check's summary after the settings.
TEST_F(RunFileTest, RunsStartedAfterATimingCheckCarryItsSummary) {
    CreateSavingForm(runs_.path());
    RunTrial();
    Form().TimingCheckReaders = [] {
        return std::vector<kelvora::TimingReader>{
            {"Screens", false, [](kelvora::TimingMeasurements& m, const std::atomic<bool>&) {
                 m.ScreenCount = 2;
                 m.CompositorRunning = true;
             }}};
    };
    ShowPage(QStringLiteral("TabItemAbout"));
    QTest::mouseClick(Control(QStringLiteral("CheckTimingButton")), Qt::LeftButton);
    ASSERT_TRUE(Form().Session().LastTimingReport());
    const QString summary = QString::fromStdString(
        kelvora::TimingCheckSummaryLine(*Form().Session().LastTimingReport()));
    ASSERT_TRUE(summary.contains(QStringLiteral("Compositor"))) << summary.toStdString();
    Form().findChild<QDialog*>(QStringLiteral("TimingReportDialog"))->close();
    ShowPage(QStringLiteral("TabItemExperiment"));
    RunTrial();
    StartNewMeasurement();
    RunTrial();
    StartNewMeasurement();
    RunTrial();

    const QStringList files = RunFiles();
    ASSERT_EQ(files.size(), 3);
    int withSummary = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QStringList lines = Lines(file);
        const qsizetype titles = lines.indexOf(QRegularExpression(QStringLiteral("trial\t.*")));
        ASSERT_GE(titles, 1);
        if (MeasurementLines(file).size() == 2) {
            EXPECT_FALSE(lines[titles - 1].startsWith(QStringLiteral("# timing_check")))
                << "the run before the check";
            continue;
        }
        EXPECT_EQ(lines[titles - 1], QStringLiteral("# timing_check\t") + summary);
        ++withSummary;
    }
    EXPECT_EQ(withSummary, 2);
}

struct TimingModeRow {
    const char* name;
    const char* settings;
    const char* timingMode;
    const char* onsetSource;
};

// The mode in force reaches the header and every row from the presenter that showed the disc:
// here the fallback's timer or the classic tick, with handler stamps, since the offscreen
// platform has neither frame reports nor a server clock.
TEST_F(RunFileTest, HeaderAndRowsSayHowTheTrialsWereTimed) {
    const TimingModeRow rows[] = {
        {"precise by default", "", "fallback, handler_clock", "fallback"},
        {"classic", "precise_timing=0\n", "classic_poll, handler_clock", "classic_poll"},
    };
    for (const TimingModeRow& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir runs;
        CreateSavingForm(runs.path(), QString::fromLatin1(row.settings));
        RunTrial();
        RunTrial();
        Form().Session().WaitUntilRunsWritten();
        const QStringList files = QDir(runs.path()).entryList(QDir::Files);
        ASSERT_EQ(files.size(), 1);
        QFile file(runs.filePath(files.front()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QStringLiteral("# timing_mode\t") +
                                   QString::fromLatin1(row.timingMode)));
        EXPECT_TRUE(lines.contains(QStringLiteral("# display_server\tother")));
        EXPECT_TRUE(lines.contains(QStringLiteral("# compositor\tNA")));
        const QStringList measurements = lines.filter(QRegularExpression(QStringLiteral("^\\d")));
        ASSERT_EQ(measurements.size(), 2);
        for (const QString& line : measurements) {
            SCOPED_TRACE(line.toStdString());
            const QStringList fields = line.split(QLatin1Char('\t'));
            ASSERT_EQ(fields.size(), 13);
            EXPECT_EQ(fields[5], QString::fromLatin1(row.onsetSource));
            EXPECT_EQ(fields.mid(6, 2), (QStringList{"NA", "NA"}));
            // The disc never shows before the press plus the delay.
            EXPECT_GE(fields[8].toDouble(), 0.0);
            EXPECT_EQ(fields.mid(9), (QStringList{"NA", "NA", "handler_clock", "handler_clock"}));
        }
    }
}

TEST_F(RunFileTest, SavingOffWritesNothing) {
    CreateSavingForm(runs_.path(), QStringLiteral("save_runs=0\n"));
    EXPECT_FALSE(Control<QCheckBox>(QStringLiteral("SaveRunsCheckBox"))->isChecked());
    RunTrial();
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_TRUE(RunFiles().isEmpty());
}

TEST_F(RunFileTest, AFailureShowsOneLineAndTheRunGoesOn) {
    QFile plain(runs_.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    CreateSavingForm(runs_.filePath(QStringLiteral("plain/runs")));
    auto* status = Control<QLabel>(QStringLiteral("RunsSavingStatusLabel"));
    EXPECT_TRUE(status->isHidden());

    RunTrial();
    RunTrial();
    QTRY_VERIFY(!status->isHidden());
    EXPECT_TRUE(
        status->text().startsWith(QStringLiteral("Results are not being saved: the folder ")))
        << status->text().toStdString();
    EXPECT_EQ(status->text().count(QLatin1Char('\n')), 0);
    EXPECT_EQ(Cell(0, 2), "2");
    EXPECT_EQ(Engine().MeasurementNumber(), 3);

    QStringList messages;
    prompts.Message = [&](const QString& text) {
        messages << text;
    };
    StartNewMeasurement();
    EXPECT_TRUE(status->isHidden());
    // The new run is told at its start, where the next row would go unsaved unnoticed.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("will not be saved to a file: the "
                                                         "folder ")))
        << messages.front().toStdString();
}

struct CloseCase {
    const char* name;
    bool saveRuns;
    int trials;
    bool copied;
    bool startedAnew;
    bool answer;
    bool asked;
    bool closed;
};

TEST_F(RunFileTest, ClosingAsksOnlyWhenRowsWouldBeLost) {
    const std::vector<CloseCase> cases{
        {"saved", true, 1, false, false, false, false, true},
        {"no rows", false, 0, false, false, false, false, true},
        {"copied", false, 1, true, false, false, false, true},
        {"started anew", false, 1, false, true, false, false, true},
        {"kept open", false, 1, false, false, false, true, false},
        {"closed anyway", false, 1, false, false, true, true, true},
    };
    for (const CloseCase& row : cases) {
        SCOPED_TRACE(row.name);
        CreateSavingForm(runs_.path());
        Control<QCheckBox>(QStringLiteral("SaveRunsCheckBox"))->setChecked(row.saveRuns);
        for (int trial = 0; trial < row.trials; ++trial) {
            RunTrial();
        }
        if (row.copied) {
            QTest::mouseClick(Control(QStringLiteral("CopyDataToClipboardButton")), Qt::LeftButton);
        }
        if (row.startedAnew) {
            StartNewMeasurement();
        }
        int asked = 0;
        prompts.Question = [&](const QString& text) {
            ++asked;
            EXPECT_TRUE(text.endsWith(QStringLiteral("Close anyway?")));
            return row.answer;
        };
        EXPECT_EQ(Form().close(), row.closed);
        EXPECT_EQ(asked, row.asked ? 1 : 0);
        EXPECT_EQ(Form().isVisible(), !row.closed);
    }
}

// The program's first run starts with the window: a folder that takes no file is told then, over
// the window, before the first trial; with saving off nothing is said.
TEST_F(RunFileTest, TheFirstRunSaysAtTheStartWhenItCannotBeSaved) {
    QFile plain(runs_.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "saving" : "not saving");
        CreateForm(QStringLiteral("runs_folder=") + plain.fileName() +
                   QStringLiteral("/runs\nsave_runs=") + (saving ? "1" : "0") + "\n");
        QStringList messages;
        prompts.Message = [&](const QString& text) {
            EXPECT_TRUE(Form().isVisible());
            messages << text;
        };
        Form().ShowCentredMaximised();
        // The folder is looked at once the window has painted; work queued after that runs later.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
        bool painted = false;
        AfterFirstPaint(Form(), [&] { painted = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return painted; }));
        ASSERT_EQ(messages.size(), saving ? 1 : 0);
        if (saving) {
            EXPECT_TRUE(messages.front().contains(plain.fileName()))
                << messages.front().toStdString();
        }
        prompts.Message = {};
    }
}

struct UnsavedCloseCase {
    const char* name;
    bool fileFails;
    // Saving is off for the first trial and on for the second.
    bool savingSwitchedOn;
    bool copiedAfterFirst;
    int trials;
    bool asked;
};

// Saving switched on does not keep rows that never reached a working file: a folder where the
// run's file cannot be made, or rows recorded while saving was off, get the same question.
TEST_F(RunFileTest, ClosingAsksWhenRowsAreInNoWorkingFile) {
    QFile plain(runs_.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const std::vector<UnsavedCloseCase> cases{
        {"file failed", true, false, false, 1, true},
        {"file failed, rows copied", true, false, true, 1, false},
        {"file failed, a row after the copy", true, false, true, 2, true},
        {"saving switched on after a row", false, true, false, 2, true},
        {"saving switched on after a copied row", false, true, true, 2, false},
    };
    for (const UnsavedCloseCase& row : cases) {
        SCOPED_TRACE(row.name);
        CreateSavingForm(row.fileFails ? runs_.filePath(QStringLiteral("plain/runs"))
                                       : runs_.path());
        prompts.Message = [](const QString&) {
        };
        auto* saving = Control<QCheckBox>(QStringLiteral("SaveRunsCheckBox"));
        saving->setChecked(!row.savingSwitchedOn);
        for (int trial = 1; trial <= row.trials; ++trial) {
            RunTrial();
            if (trial == 1 && row.copiedAfterFirst) {
                QTest::mouseClick(Control(QStringLiteral("CopyDataToClipboardButton")),
                                  Qt::LeftButton);
            }
            saving->setChecked(true);
        }
        int asked = 0;
        prompts.Question = [&](const QString&) {
            ++asked;
            return false;
        };
        EXPECT_EQ(Form().close(), !row.asked);
        EXPECT_EQ(asked, row.asked ? 1 : 0);
    }
}

#ifdef Q_OS_UNIX
// A logout cannot wait for an answer: rows that would be lost do not hold up a signal's close.
TEST_F(RunFileTest, ATerminationSignalClosesWithoutAsking) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CreateSavingForm(runs_.path());
            Control<QCheckBox>(QStringLiteral("SaveRunsCheckBox"))->setChecked(false);
            RunTrial();
            int asked = 0;
            prompts.Question = [&](const QString&) {
                ++asked;
                return false;
            };
            const kelvora::CloseOnTerminationSignals closeOnSignals(Form());
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
            const int status = QApplication::exec();
            std::fprintf(stderr, "asked %d times, %s\n", asked,
                         Form().isVisible() ? "open" : "closed");
            std::exit(status);
        },
        ::testing::ExitedWithCode(0), "asked 0 times, closed");
}
#endif

TEST_F(RunFileTest, TheFolderChooserFillsTheFolder) {
    CreateSavingForm(QString());
    auto* edit = Control<QLineEdit>(QStringLiteral("RunsFolderEdit"));
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(Form().Session().Settings().RunsFolder(), edit->placeholderText());
    EXPECT_TRUE(Form().Session().Settings().RunsFolder().endsWith(
        QDir::toNativeSeparators(QStringLiteral("/Orvantis/Kelvora/runs"))));
    QString offered;
    QString answer = runs_.path();
    prompts.Folder = [&](const QString& current) {
        offered = current;
        return answer;
    };
    ShowPage(QStringLiteral("TabItemOptions"));
    QTest::mouseClick(Control(QStringLiteral("RunsFolderButton")), Qt::LeftButton);
    EXPECT_EQ(offered, edit->placeholderText());
    EXPECT_EQ(edit->text(), QDir::toNativeSeparators(runs_.path()));
    EXPECT_EQ(Form().Session().Settings().RunsFolder(), edit->text());

    answer.clear();
    QTest::mouseClick(Control(QStringLiteral("RunsFolderButton")), Qt::LeftButton);
    EXPECT_EQ(edit->text(), QDir::toNativeSeparators(runs_.path()));
}

} // namespace
