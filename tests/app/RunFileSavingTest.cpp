/*
 * Tests what happens to a run's rows when they are saved, cannot be saved, or are about to be
 * lost. The tests create a window with a chosen runs folder, run real trials, and then look at the
 * files, the status label and the messages or questions that reach the scripted prompts. Folders
 * that cannot be made are forced by placing an ordinary file where a parent folder is needed.
 * Closing is tried through the window itself and, on Unix, through a termination signal in a child
 * process. Prompt handlers have to be set before the action that calls them.
 */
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

#include "RunFileFixture.h"
#include "app/AfterFirstPaint.h"
#include "app/CloseOnTerminationSignals.h"
#include "timing/check/TimingReport.h"
#include "timing/check/TimingReportText.h"

namespace {

// The row still reaches the grid, which shows that the trial ran and only the file is left out.
TEST_F(RunFileTest, SavingOffWritesNothing) {
    CreateSavingForm(runs_.path(), QStringLiteral("save_runs=0\n"));
    EXPECT_FALSE(Control<QCheckBox>(QStringLiteral("SaveRunsCheckBox"))->isChecked());
    RunTrial();
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_TRUE(RunFiles().isEmpty());
}

TEST_F(RunFileTest, AFailureShowsOneLineAndTheRunGoesOn) {
    // An ordinary file cannot hold a folder, so making "plain/runs" fails whatever rights the user
    // has.
    QFile plain(runs_.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    CreateSavingForm(runs_.filePath(QStringLiteral("plain/runs")));
    auto* status = Control<QLabel>(QStringLiteral("RunsSavingStatusLabel"));
    EXPECT_TRUE(status->isHidden());

    RunTrial();
    RunTrial();
    // The failure is not reported within the trial itself, so the label is polled while events are
    // handled.
    QTRY_VERIFY(!status->isHidden());
    EXPECT_TRUE(
        status->text().startsWith(QStringLiteral("Results are not being saved: the folder ")))
        << status->text().toStdString();
    EXPECT_EQ(status->text().count(QLatin1Char('\n')), 0);
    EXPECT_EQ(Cell(0, 2), "2");
    // Two trials are done, so the engine already stands at the third: the failure held up neither.
    EXPECT_EQ(Engine().MeasurementNumber(), 3);

    QStringList messages;
    prompts.Message = [&](const QString& text) {
        messages << text;
    };
    // A new run starts without the old failure on the label, but the same folder fails again and
    // is told in a message.
    StartNewMeasurement();
    EXPECT_TRUE(status->isHidden());
    // The new run is told at its start, where the next row would go unsaved unnoticed.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("will not be saved to a file: the "
                                                         "folder ")))
        << messages.front().toStdString();
}

// A label without letters or digits cannot name a BIDS file: the Data page says so, and the run
// file goes on.
TEST_F(RunFileTest, ABidsFileThatCannotBeWrittenIsToldApart) {
    QTemporaryDir bids;
    CreateSavingForm(runs_.path(), QStringLiteral("save_bids=1\nbids_folder=") + bids.path() +
                                       QStringLiteral("\n"));
    // The label is set before the first trial; with no letter or digit in it nothing is left to
    // name the file with.
    Control<QLineEdit>(QStringLiteral("ParticipantEdit"))->setText(QStringLiteral("--"));
    auto* status = Control<QLabel>(QStringLiteral("RunsSavingStatusLabel"));
    RunTrial();
    QTRY_VERIFY(!status->isHidden());
    EXPECT_EQ(status->text(), "The run is not being written as a BIDS file: a BIDS file needs a "
                              "participant label with letters or digits");
    // RunFiles first waits until the runs are written, so the count does not race with the
    // writing.
    EXPECT_EQ(MeasurementLines(RunFiles().value(0)).size(), 1);
    EXPECT_TRUE(QDir(bids.path()).isEmpty());
}

// The fields up to answer set the scene; asked and closed are what must follow. In "kept open",
// one unsaved row leads to the question, the answer is no, and the window stays.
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
    // A question is due only for a row that was neither saved, copied nor given up by starting
    // anew. The cases without one answer no, so a question asked by mistake would also keep the
    // window open.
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
        // Set before the first trial, so that the whole run is recorded with saving either on or
        // off.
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
        // Set anew in each pass, since it captures that pass's row and counter by reference.
        prompts.Question = [&](const QString& text) {
            ++asked;
            EXPECT_TRUE(text.endsWith(QStringLiteral("Close anyway?")));
            return row.answer;
        };
        // close() returns whether the window really closed, so a refused close gives false.
        EXPECT_EQ(Form().close(), row.closed);
        EXPECT_EQ(asked, row.asked ? 1 : 0);
        EXPECT_EQ(Form().isVisible(), !row.closed);
    }
}

// The program's first run starts with the window: a folder that takes no file is told then, over
// the window, before the first trial; with saving off nothing is said.
TEST_F(RunFileTest, TheFirstRunSaysAtTheStartWhenItCannotBeSaved) {
    // The runs folder is set below this ordinary file, where no folder can be made.
    QFile plain(runs_.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "saving" : "not saving");
        CreateForm(QStringLiteral("runs_folder=") + plain.fileName() +
                   QStringLiteral("/runs\nsave_runs=") + (saving ? "1" : "0") + "\n");
        QStringList messages;
        // Installed before the window is shown, because the message comes with the first paint and
        // not with a trial.
        prompts.Message = [&](const QString& text) {
            EXPECT_TRUE(Form().isVisible());
            messages << text;
        };
        Form().ShowCentredMaximised();
        // The folder is looked at once the window has painted; work queued after that runs later.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
        // With saving off there is no message to wait for. The flag marks the moment by which one
        // would have come, so that an empty list means silence and not haste.
        bool painted = false;
        AfterFirstPaint(Form(), [&] { painted = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return painted; }));
        ASSERT_EQ(messages.size(), saving ? 1 : 0);
        if (saving) {
            EXPECT_TRUE(messages.front().contains(QDir::toNativeSeparators(plain.fileName())))
                << messages.front().toStdString();
        }
        // The handler refers to this pass's messages, which end here, while the next pass creates
        // its window before it sets a new handler.
        prompts.Message = {};
    }
}

// One close with rows that may be in no file. The question is always answered no, so asked also
// decides whether the window stays open.
struct UnsavedCloseCase {
    const char* name;
    // Chooses a runs folder below an ordinary file, so that the run's file cannot be made.
    bool fileFails;
    // Saving is off for the first trial and on for the second.
    bool savingSwitchedOn;
    // The copy comes after the first trial only, so rows of later trials are not covered by it.
    bool copiedAfterFirst;
    // Five equals the number of measurements in the fixture's settings and completes the run.
    int trials;
    bool asked;
};

// Saving switched on does not keep rows that never reached a working file: a folder where the
// run's file cannot be made, or rows recorded while saving was off, get the same question.
TEST_F(RunFileTest, ClosingAsksWhenRowsAreInNoWorkingFile) {
    QFile plain(runs_.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Each row counts for itself. With a failed file, a copy and two trials, the second row is
    // nowhere and the question comes; with saving switched on after a copied row, the first is on
    // the clipboard and the second in the file, so it does not.
    const std::vector<UnsavedCloseCase> cases{
        {"file failed", true, false, false, 1, true},
        {"file failed, rows copied", true, false, true, 1, false},
        {"file failed, a row after the copy", true, false, true, 2, true},
        // The run's end line does not end what its file lost.
        {"file failed, the run complete", true, false, false, 5, true},
        {"saving switched on after a row", false, true, false, 2, true},
        {"saving switched on after a copied row", false, true, true, 2, false},
    };
    for (const UnsavedCloseCase& row : cases) {
        SCOPED_TRACE(row.name);
        CreateSavingForm(row.fileFails ? runs_.filePath(QStringLiteral("plain/runs"))
                                       : runs_.path());
        // Messages about the failing folder are not checked in this test, so they are taken and
        // dropped.
        prompts.Message = [](const QString&) {
        };
        auto* saving = Control<QCheckBox>(QStringLiteral("SaveRunsCheckBox"));
        // Off at first only in the cases that switch saving on later.
        saving->setChecked(!row.savingSwitchedOn);
        for (int trial = 1; trial <= row.trials; ++trial) {
            RunTrial();
            if (trial == 1 && row.copiedAfterFirst) {
                QTest::mouseClick(Control(QStringLiteral("CopyDataToClipboardButton")),
                                  Qt::LeftButton);
            }
            // Has an effect only after the first trial of those cases; elsewhere the box is
            // already checked.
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
    // In this style the child process starts the test program afresh and runs to the statement,
    // rather than going on from a fork of a process that may have threads. The window, the signal
    // and the exit all belong to the child; the parent sees only the exit code and the error
    // output. The signal is raised from a zero timer, so it arrives once the event loop runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CreateSavingForm(runs_.path());
            Control<QCheckBox>(QStringLiteral("SaveRunsCheckBox"))->setChecked(false);
            RunTrial();
            int asked = 0;
            prompts.Question = [&](const QString&) {
                // Counted for the output line, which must say 0. The refusal would hold the window
                // open if the question were asked after all.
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

#ifdef Q_OS_UNIX
// The end line of a run ended by a signal is written once the event loop has closed the window,
// not in the handler.
TEST_F(RunFileTest, ARunEndedByASignalSaysSo) {
    // The child reads the file itself after DestroyForm has ended the session, and prints the
    // number of files and the last line for the parent to match. The expected text stops after
    // "at", since the time that follows differs from run to run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CreateSavingForm(runs_.path());
            RunTrial();
            const kelvora::CloseOnTerminationSignals closeOnSignals(Form());
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
            const int status = QApplication::exec();
            DestroyForm();
            const QStringList files = QDir(runs_.path()).entryList(QDir::Files);
            QFile file(runs_.filePath(files.value(0)));
            const bool opened = file.open(QIODevice::ReadOnly);
            const QStringList lines =
                QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            std::fprintf(stderr, "%d files, %s, last: %s\n", static_cast<int>(files.size()),
                         opened ? "read" : "unread", lines.value(lines.size() - 1).toUtf8().data());
            std::exit(status);
        },
        ::testing::ExitedWithCode(0), "1 files, read, last: # end\tsignal\tat\t");
}
#endif

TEST_F(RunFileTest, TheFolderChooserFillsTheFolder) {
    // With an empty folder setting the edit stays empty, and the default folder in force shows as
    // its placeholder.
    CreateSavingForm(QString());
    auto* edit = Control<QLineEdit>(QStringLiteral("RunsFolderEdit"));
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(Form().Session().Settings().RunsFolder(), edit->placeholderText());
    EXPECT_TRUE(Form().Session().Settings().RunsFolder().endsWith(
        QDir::toNativeSeparators(QStringLiteral("/Orvantis/Kelvora/runs"))));
    QString offered;
    // Captured by reference, so that clearing it later changes what the same handler returns.
    QString answer = runs_.path();
    prompts.Folder = [&](const QString& current) {
        offered = current;
        return answer;
    };
    ShowPage(QStringLiteral("TabItemOptions"));
    QTest::mouseClick(Control(QStringLiteral("RunsFolderButton")), Qt::LeftButton);
    // The chooser is offered the folder in force, here the default, and not the edit's empty text.
    EXPECT_EQ(offered, edit->placeholderText());
    EXPECT_EQ(edit->text(), QDir::toNativeSeparators(runs_.path()));
    EXPECT_EQ(Form().Session().Settings().RunsFolder(), edit->text());

    // An empty answer means that no folder was chosen, and the earlier choice has to stay.
    answer.clear();
    QTest::mouseClick(Control(QStringLiteral("RunsFolderButton")), Qt::LeftButton);
    EXPECT_EQ(edit->text(), QDir::toNativeSeparators(runs_.path()));
}

} // namespace
