/*
 * Runs trials on a form that saves its runs, then reads the tab-separated files back and compares
 * them with the results table and with expected lines. CreateSavingForm points the form at a
 * folder; trials, early releases and setting changes follow, and the file is read last. A file
 * holds header lines that start with #, a line of column titles and the rows, with setting changes
 * between rows and an end line after them. The tests that loop over cases take a fresh temporary
 * folder for each case and, before they read, wait for the writer or destroy the form.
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

// The labels are set before the first trial, so both the file's name and its header can be checked
// for them.
TEST_F(RunFileTest, EachRecordedRowIsSavedAsTheTableShowsIt) {
    CreateSavingForm(runs_.path());
    Control<QLineEdit>(QStringLiteral("ParticipantEdit"))->setText(QStringLiteral("P012"));
    Control<QLineEdit>(QStringLiteral("SessionEdit"))->setText(QStringLiteral("S2"));
    Control<QLineEdit>(QStringLiteral("NoteEdit"))->setText(QStringLiteral("new glasses"));
    RunTrial();
    RunTrial();

    const QStringList files = RunFiles();
    ASSERT_EQ(files.size(), 1);
    // The name is the date, six digits and the participant label; the pattern is anchored at both
    // ends, so neither a prefix nor a second extension would pass.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d{6}_P012\\.tsv$"))
                    .match(files.front())
                    .hasMatch())
        << files.front().toStdString();
    const QStringList lines = Lines(files.front());
    EXPECT_TRUE(lines.contains(QStringLiteral("# participant\tP012")));
    EXPECT_TRUE(lines.contains(QStringLiteral("# session\tS2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("# note\tnew glasses")));
    EXPECT_TRUE(lines.contains(QStringLiteral("# number_of_measurements\t5")));
    const QStringList rows = MeasurementLines(files.front());
    ASSERT_EQ(rows.size(), 2);
    // Cell counts measurements from 1 and the list of file rows from 0, so table row 2 is compared
    // with rows[1].
    for (int row = 1; row <= 2; ++row) {
        SCOPED_TRACE(row);
        const QStringList fields = rows[row - 1].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), RunFileColumns);
        EXPECT_EQ(fields[0], Cell(0, row));
        // Compared as numbers, so the two places may write one value differently, as 250 and
        // 250.0.
        EXPECT_DOUBLE_EQ(fields[1].toDouble(), Cell(1, row).toDouble());
        EXPECT_DOUBLE_EQ(fields[2].toDouble(), Cell(2, row).toDouble());
        // The lower bound is included and the upper one is not: 10 and 29 pass, 30 fails. Text
        // that is no whole number converts to 0 and fails the lower bound.
        EXPECT_GE(fields[3].toInt(), 10);
        EXPECT_LT(fields[3].toInt(), 30);
        EXPECT_EQ(fields[4], "0");
    }
}

// An early release has a row of its own; the table, as the clipboard, keeps the measurement only.
TEST_F(RunFileTest, AnEarlyReleaseIsARowOfItsOwn) {
    CreateSavingForm(runs_.path());
    // The early release comes before the trial, which is why it is expected in rows[0] and the
    // measurement in rows[1].
    ReleaseEarly();
    RunTrial();
    const QStringList files = RunFiles();
    ASSERT_EQ(files.size(), 1);
    const QStringList lines = Lines(files.front());
    const QStringList rows = MeasurementLines(files.front());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(FieldOf(lines, rows[0], QStringLiteral("status")), "early_release");
    EXPECT_EQ(FieldOf(lines, rows[0], QStringLiteral("onset_ns")), "NA");
    EXPECT_EQ(FieldOf(lines, rows[1], QStringLiteral("status")), "measured");
    EXPECT_EQ(FieldOf(lines, rows[1], QStringLiteral("early_releases")), "1");
    // File and table rows drift apart here: the table has no row for the early release, so its row
    // 1 is the file's second row.
    EXPECT_DOUBLE_EQ(Cell(1, 1).toDouble(),
                     FieldOf(lines, rows[1], QStringLiteral("stimulus_ms")).toDouble());
    EXPECT_EQ(Cell(1, 2), QString());
}

// A change made between trials is a line of its own before the row of the next trial, which
// carries the range its delay was drawn from.
TEST_F(RunFileTest, AChangeDuringTheRunIsALineBeforeTheNextTrial) {
    CreateSavingForm(runs_.path());
    RunTrial();
    ShowPage(QStringLiteral("TabItemOptions"));
    // The box is cleared through its control, while the range end below is written straight into
    // the settings; both ways must reach the run's file.
    Control<QCheckBox>(QStringLiteral("ShowFixationPointCheckBox"))->setChecked(false);
    // As the Options page's edit leaves it once checked.
    Form().Session().Settings().SetNumber(kelvora::SettingId::DelayForStimulusShowupEnd, 40);
    ShowPage(QStringLiteral("TabItemExperiment"));
    RunTrial();
    const QStringList files = RunFiles();
    ASSERT_EQ(files.size(), 1);
    const QStringList lines = Lines(files.front());
    const QStringList rows = MeasurementLines(files.front());
    ASSERT_EQ(rows.size(), 2);
    // The row's place among all the lines is needed, since the change lines are found by counting
    // back from it.
    const qsizetype second = lines.indexOf(rows[1]);
    // Keeps the indices second - 2 and second - 1 from going below zero.
    ASSERT_GE(second, 2);
    // The box was cleared before the number was set, yet the delay's line is expected first, so
    // the lines do not follow the order of the edits. One trial was finished before the changes,
    // hence from_trial 2.
    EXPECT_EQ(lines[second - 2], "# setting\tdelay_for_stimulus_showup_end\t40\tfrom_trial\t2");
    EXPECT_EQ(lines[second - 1], "# setting\tshow_fixation_point\t0\tfrom_trial\t2");
    // The first row keeps the end of 30 that was in force when it ran; the change to 40 does not
    // reach back.
    EXPECT_EQ(FieldOf(lines, rows[0], QStringLiteral("delay_range_end_ms")), "30");
    EXPECT_EQ(FieldOf(lines, rows[1], QStringLiteral("delay_range_end_ms")), "40");
}

// One way for a run to end: how many trials to run, what to do after them and how the file's last
// line must then begin.
struct RunEndRow {
    const char* name;
    // Used twice: as the number of trials to run and as the count expected after "measured" in the
    // last line.
    int trials;
    // What ends the run after its trials: none, a new measurement or the program's end.
    enum { None, NewMeasurement, ProgramEnd } end;
    // Stops after "at" and its tab, because what follows differs from run to run.
    const char* endLine;
};

// The run's last line says how it ended, with its count of rows.
TEST_F(RunFileTest, TheLastLineSaysHowTheRunEnded) {
    // The first case needs no action to end its run: its 5 trials are the number_of_measurements
    // that these files carry in their header.
    const RunEndRow rows[] = {
        {"complete", 5, RunEndRow::None, "# end\tcomplete\tat\t"},
        {"new measurement", 1, RunEndRow::NewMeasurement, "# end\tnew_measurement\tat\t"},
        {"window closed", 2, RunEndRow::ProgramEnd, "# end\twindow_closed\tat\t"},
    };
    for (const RunEndRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A folder for each case leaves a single run file for OnlyRunFileLines to find.
        QTemporaryDir runs;
        CreateSavingForm(runs.path());
        for (int trial = 0; trial < row.trials; ++trial) {
            RunTrial();
        }
        if (row.end == RunEndRow::NewMeasurement) {
            StartNewMeasurement();
        }
        // A destroyed form has no session left to wait on, so the wait belongs to the other branch
        // alone.
        if (row.end == RunEndRow::ProgramEnd) {
            // Its writer writes all it has before it goes.
            DestroyForm();
        } else {
            Form().Session().WaitUntilRunsWritten();
        }
        const QStringList lines = OnlyRunFileLines(runs);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.back().startsWith(QString::fromLatin1(row.endLine)))
            << lines.back().toStdString();
        // The tabs on both sides make the count match whole: a run of 1 trial looks for a 1
        // between tabs, which 12 would not satisfy.
        EXPECT_TRUE(lines.back().contains(QStringLiteral("\tmeasured\t%1\t").arg(row.trials)))
            << lines.back().toStdString();
    }
}

// A label pasted with a line break must not add a line of its own to the file's header.
TEST_F(RunFileTest, APastedLabelStaysOnItsHeaderLine) {
    for (const char* name : {"ParticipantEdit", "SessionEdit", "NoteEdit"}) {
        SCOPED_TRACE(name);
        QTemporaryDir runs;
        CreateSavingForm(runs.path());
        auto* edit = Control<QLineEdit>(QString::fromLatin1(name));
        QApplication::clipboard()->setText(QStringLiteral("P7\n# number_of_measurements\t99"));
        // The text has to arrive by the paste shortcut, as a user's would; setText would go round
        // the handling of pasted text that is tested here.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // The line break is gone and the tab stays, so the two pasted lines become one label.
        EXPECT_EQ(edit->text(), QStringLiteral("P7# number_of_measurements\t99"));
        RunTrial();
        Form().Session().WaitUntilRunsWritten();

        const QStringList lines = OnlyRunFileLines(runs);
        ASSERT_FALSE(lines.isEmpty());
        // The list is searched for whole lines. The pasted text may therefore appear inside the
        // label's own line, but a line that consists of it alone would fail the second check.
        EXPECT_TRUE(lines.contains(QStringLiteral("# number_of_measurements\t5")));
        EXPECT_FALSE(lines.contains(QStringLiteral("# number_of_measurements\t99")));
    }
}

// One trial before the restart and two after it must be split 1 and 2 between the files, with no
// row lost or written twice.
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
    // Sorted so that the result does not depend on which file is listed first: 2 and 1 pass as
    // well as 1 and 2.
    std::ranges::sort(counts);
    EXPECT_EQ(counts, (std::vector<qsizetype>{1, 2}));
}

// The run under way when the check finishes keeps the header it started with; the runs after it
// carry the check's summary after the settings.
TEST_F(RunFileTest, RunsStartedAfterATimingCheckCarryItsSummary) {
    CreateSavingForm(runs_.path());
    RunTrial();
    // Replaces the system's readers with one that fills in fixed values, so the summary does not
    // depend on the machine.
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
    // Makes sure that the summary says something about what the reader measured before it is used
    // as the expected text.
    ASSERT_TRUE(summary.contains(QStringLiteral("Compositor"))) << summary.toStdString();
    Form().findChild<QDialog*>(QStringLiteral("TimingReportDialog"))->close();
    ShowPage(QStringLiteral("TabItemExperiment"));
    // This trial still belongs to the first run, which therefore ends with two rows, while each of
    // the next two runs has one.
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
        // A search by regular expression in a string list matches whole entries, so the pattern
        // needs the trailing .* to find the line of column titles.
        const qsizetype titles = lines.indexOf(QRegularExpression(QStringLiteral("trial\t.*")));
        ASSERT_GE(titles, 1);
        // The run from before the check is recognised by its two rows, not by its place in the
        // list.
        if (MeasurementLines(file).size() == 2) {
            EXPECT_FALSE(lines[titles - 1].startsWith(QStringLiteral("# timing_check")))
                << "the run before the check";
            continue;
        }
        EXPECT_EQ(lines[titles - 1], QStringLiteral("# timing_check\t") + summary);
        ++withSummary;
    }
    // Without this count the loop could pass with too few files checked for the summary.
    EXPECT_EQ(withSummary, 2);
}

// A settings text for the form and the two places where the timing it leads to must show up.
struct TimingModeRow {
    const char* name;
    const char* settings;
    // The header's value names how the onset was timed and, after the comma, the clock of the
    // stamps.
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
        const QStringList lines = OnlyRunFileLines(runs);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.contains(QStringLiteral("# timing_mode\t") +
                                   QString::fromLatin1(row.timingMode)));
        EXPECT_TRUE(lines.contains(QStringLiteral("# display_server\tother")));
        EXPECT_TRUE(lines.contains(QStringLiteral("# compositor\tNA")));
        // A measurement row begins with a digit, which leaves out the # lines and the column
        // titles.
        const QStringList measurements = lines.filter(QRegularExpression(QStringLiteral("^\\d")));
        ASSERT_EQ(measurements.size(), 2);
        for (const QString& line : measurements) {
            SCOPED_TRACE(line.toStdString());
            const QStringList fields = line.split(QLatin1Char('\t'));
            // The checks below go by position up to field 12, so a row with missing columns must
            // stop here.
            ASSERT_EQ(fields.size(), RunFileColumns);
            EXPECT_EQ(fields[5], QString::fromLatin1(row.onsetSource));
            EXPECT_EQ(fields.mid(6, 2), (QStringList{"NA", "NA"}));
            // The disc never shows before the press plus the delay.
            EXPECT_GE(fields[8].toDouble(), 0.0);
            // Takes fields 9 to 12: two without a value, then two that name the handler's clock.
            EXPECT_EQ(fields.mid(9, 4),
                      (QStringList{"NA", "NA", "handler_clock", "handler_clock"}));
        }
    }
}

} // namespace
