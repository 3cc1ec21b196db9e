/*
 * Runs trials through the form and checks what the Data page makes of them: the grid of figures,
 * the plot, the clipboard text, the runs folder and the layout. Most tests create a form, run
 * trials with given times, and then read the figures or series back through helpers that open the
 * Data page first. The expected values are worked out by hand from those few times. The layout
 * tests at the end take font scales and window sizes as parameters and compare the controls'
 * geometry once the layouts have settled.
 */
#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QUrl>
#include <QValueAxis>
#include <QXYSeries>

#include "MainFormFixture.h"
#include "app/widgets/RunPlot.h"
#include "app/widgets/RunStatisticsGrid.h"

using namespace std::chrono_literals;

namespace {

// Start and end are equal, which leaves the delay a single value. Each setting ends with its own
// newline, as lines of a settings file do.
const QString FixedDelay =
    QStringLiteral("delay_for_stimulus_showup_start=1000\ndelay_for_stimulus_showup_end=1000\n");

// The figures as the grid shows them, top to bottom, for one of the two times.
struct ShownFigures {
    // Both lists hold the grid's rows in order: count, mean, median, SD, minimum, maximum. The
    // times 250, 300 and 200 give "3", "250", "250", "50", "200", "300".
    QStringList Stimulus;
    QStringList SecondButton;
    // One number for the whole run, not one for each time, so it is read from column 1 alone.
    QString EarlyReleases;
};

// Grid rows 1 to 6 hold these figures; row 0 has the column headings and row 7 the early releases.
// A figure added to the grid changes this number and every expected list.
constexpr int FigureRows = 6;

// Each helper that acts or reads opens the page it needs first, so a test can mix trials, clicks
// and readings in any order.
class DataSummaryTest : public MainFormTest {
protected:
    // Trials happen on the Experiment page, figures are read on the Data page.
    void Trial(std::chrono::microseconds stimulus, std::chrono::microseconds secondButton) {
        ShowPage("TabItemExperiment");
        RunSteppedTrial(stimulus, secondButton);
    }

    void EarlyRelease() {
        ShowPage("TabItemExperiment");
        ReleaseEarly();
    }

    // Leaves the Data page open as a side effect, so a test that goes on with trials must go back
    // to the Experiment page, as Trial and EarlyRelease do.
    ShownFigures Shown() {
        ShowPage("TabItemData");
        const auto* grid = Control<kelvora::RunStatisticsGrid>("RunStatisticsView");
        ShownFigures shown;
        for (int row = 1; row <= FigureRows; ++row) {
            shown.Stimulus.append(grid->Text(row, 1));
            shown.SecondButton.append(grid->Text(row, 2));
        }
        shown.EarlyReleases = grid->Text(FigureRows + 1, 1);
        return shown;
    }

    // Compares field by field without stopping, so one failure report shows every part that
    // differs.
    void ExpectShown(const ShownFigures& expected) {
        const ShownFigures shown = Shown();
        EXPECT_EQ(shown.Stimulus, expected.Stimulus);
        EXPECT_EQ(shown.SecondButton, expected.SecondButton);
        EXPECT_EQ(shown.EarlyReleases, expected.EarlyReleases);
    }

    // Finds the series by object name and gives its points in plot coordinates: x is the trial
    // number from 1, y the time in milliseconds. For a median line the points are its two ends.
    QList<QPointF> SeriesPoints(const char* name) {
        ShowPage("TabItemData");
        const QChart& chart = Control<kelvora::RunPlot>("RunPlotView")->Chart();
        for (QAbstractSeries* series : chart.series()) {
            if (series->objectName() == QLatin1String(name)) {
                // The cast is unchecked, so the name asked for must belong to a point or line
                // series.
                return static_cast<QXYSeries*>(series)->points();
            }
        }
        // A missing series must fail here: the empty list returned would otherwise pass for a
        // cleared series. ASSERT macros cannot be used in a function that returns a value.
        ADD_FAILURE() << "no series " << name;
        return {};
    }

    void ClickOnDataPage(const char* button) {
        ShowPage("TabItemData");
        QTest::mouseClick(Control(button), Qt::LeftButton);
    }
};

// Shown in the grid where a figure has no value. It must stay above NoFigures, which copies it
// during static initialisation in order of definition.
const QString Dash = QStringLiteral("\u2013");
// With no rows the counts are "0" and the other figures are dashes, since there is no mean or
// spread of nothing.
const ShownFigures NoFigures{
    {"0", Dash, Dash, Dash, Dash, Dash}, {"0", Dash, Dash, Dash, Dash, Dash}, "0"};

TEST_F(DataSummaryTest, FiguresFollowTheRowsAndANewRunEmptiesThem) {
    CreateSteppedForm(FixedDelay);
    ShowAtDesignSize();
    ExpectShown(NoFigures);
    EXPECT_EQ(Control<kelvora::RunStatisticsGrid>("RunStatisticsView")->Text(0, 1), "Stimulus");

    Trial(250ms, 150ms);
    // One row has no spread.
    ExpectShown(
        {{"1", "250", "250", Dash, "250", "250"}, {"1", "150", "150", Dash, "150", "150"}, "0"});

    // An early release raises its own count but adds no measurement: the counts below end at 3,
    // not 4.
    EarlyRelease();
    EXPECT_EQ(Shown().EarlyReleases, "1");
    // With these two the stimulus times are 250, 300 and 200: the squared deviations 0, 2500 and
    // 2500 add up to 5000, and divided by n - 1 = 2 their root is 50. The second times 150, 170
    // and 160 give 10 the same way.
    Trial(300ms, 170ms);
    Trial(200ms, 160ms);
    // The third trial's stimulus time is in row 3, so the early release took no row in the table.
    ASSERT_EQ(Cell(1, 3), "200");
    ExpectShown(
        {{"3", "250", "250", "50", "200", "300"}, {"3", "160", "160", "10", "150", "170"}, "1"});

    // Clearing also sets the early releases back to "0", not just the figures taken from the rows.
    ClickOnDataPage("ClearDataTableButton");
    ExpectShown(NoFigures);
}

TEST_F(DataSummaryTest, FiguresAndSummaryTakeTheCommaOfTheRegionalSettings) {
    CreateSteppedForm(FixedDelay);
    ShowAtDesignSize();
    // The form already exists at this point, so it has to take up the new locale while running
    // rather than at creation.
    QLocale::setDefault(QLocale(QLocale::German)); // the fixture restores the previous one
    QEvent change(QEvent::LocaleChange);
    // Changing the default locale sends no event to widgets, so the test delivers one itself.
    // sendEvent returns after the form has handled it.
    QCoreApplication::sendEvent(&Form(), &change);

    // Times in microseconds give fractions: 250.5 and 251.5 have mean 251 and SD 1/√2, shown as
    // 0,707; 150.25 and 150.75 have SD 0.5/√2, shown as 0,354. Figures are rounded to three
    // decimals without trailing zeros.
    Trial(250500us, 150250us);
    Trial(251500us, 150750us);
    ExpectShown({{"2", "251", "251", "0,707", "250,5", "251,5"},
                 {"2", "150,5", "150,5", "0,354", "150,25", "150,75"},
                 "0"});
    ClickOnDataPage("CopySummaryButton");
    const QString text = QGuiApplication::clipboard()->text();
    // The line breaks on both sides make this match a whole line, with the tabs and the comma
    // exactly as copied.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nSD (ms)\t0,707\t0,354\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nMinimum (ms)\t250,5\t150,25\r\n")))
        << text.toStdString();
}

TEST_F(DataSummaryTest, CopySummaryPutsTheFiguresOnTheClipboardForASpreadsheet) {
    CreateSteppedForm(FixedDelay);
    ShowAtDesignSize();
    // Text put there beforehand shows that a copy without measurements still replaces the
    // clipboard's contents.
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    ClickOnDataPage("CopySummaryButton");
    // Figures without a value are copied as empty cells, not as the dash of the grid, while the
    // tabs stay so that the columns keep their places.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\tStimulus\t2nd button\r\n"
                                                    "Count\t0\t0\r\n"
                                                    "Mean (ms)\t\t\r\n"
                                                    "Median (ms)\t\t\r\n"
                                                    "SD (ms)\t\t\r\n"
                                                    "Minimum (ms)\t\t\r\n"
                                                    "Maximum (ms)\t\t\r\n"
                                                    "Early releases\t0\r\n");

    // The stimulus times 250 and 301 give mean 275.5 and SD 51/√2 = 36.062; the second times 150
    // and 150.5 give 150.25 and 0.354. The early release between them appears only in the last
    // line.
    Trial(250ms, 150ms);
    EarlyRelease();
    Trial(301ms, 150500us);
    ClickOnDataPage("CopySummaryButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\tStimulus\t2nd button\r\n"
                                                    "Count\t2\t2\r\n"
                                                    "Mean (ms)\t275.5\t150.25\r\n"
                                                    "Median (ms)\t275.5\t150.25\r\n"
                                                    "SD (ms)\t36.062\t0.354\r\n"
                                                    "Minimum (ms)\t250\t150\r\n"
                                                    "Maximum (ms)\t301\t150.5\r\n"
                                                    "Early releases\t1\r\n");
    // The table's own copy is untouched by it.
    ClickOnDataPage("CopyDataToClipboardButton");
    // The table's copy has one line per trial: number, stimulus, second time, then a space before
    // the line break. The early release has no line here either.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1\t250\t150 \r\n2\t301\t150.5 \r\n");
}

TEST_F(DataSummaryTest, PlotHoldsThePointsAndTheMedianLines) {
    CreateSteppedForm(FixedDelay);
    ShowAtDesignSize();
    auto* plot = Control<kelvora::RunPlot>("RunPlotView");
    EXPECT_TRUE(plot->ShowsEmptyState());
    EXPECT_EQ(plot->EmptyStateText(), "No measurements in this run yet");

    Trial(250ms, 150ms);
    // The double braces build a list of one point, trial 1 at 250 ms.
    EXPECT_EQ(SeriesPoints("StimulusPoints"), (QList<QPointF>{{1, 250}}));
    EXPECT_FALSE(plot->ShowsEmptyState());
    Trial(300ms, 170ms);
    Trial(200ms, 160ms);
    EXPECT_EQ(SeriesPoints("StimulusPoints"), (QList<QPointF>{{1, 250}, {2, 300}, {3, 200}}));
    EXPECT_EQ(SeriesPoints("SecondButtonPoints"), (QList<QPointF>{{1, 150}, {2, 170}, {3, 160}}));
    // Each median across the whole trial axis.
    EXPECT_EQ(SeriesPoints("StimulusMedianLine"), (QList<QPointF>{{0, 250}, {4, 250}}));
    // After three trials the lines run from x = 0 to x = 4, one step beyond the first and last
    // trial. The second times 150, 160 and 170 have the median 160.
    EXPECT_EQ(SeriesPoints("SecondButtonMedianLine"), (QList<QPointF>{{0, 160}, {4, 160}}));

    ClickOnDataPage("ClearDataTableButton");
    for (const char* series :
         {"StimulusPoints", "SecondButtonPoints", "StimulusMedianLine", "SecondButtonMedianLine"}) {
        // SeriesPoints fails for a series that is gone, so clearing must empty the series and keep
        // them in the chart.
        EXPECT_TRUE(SeriesPoints(series).isEmpty()) << series;
    }
    EXPECT_TRUE(plot->ShowsEmptyState());
}

// Points and medians share their colours; the legend tells them apart by a marker of each shape.
TEST_F(DataSummaryTest, LegendShowsPointsByTheirShapesAndMediansAsLines) {
    CreateSteppedForm(FixedDelay);
    ShowAtDesignSize();
    Trial(250ms, 150ms);
    // Each entry as the legend reads: its marker, a space, its name.
    QTextDocument shown;
    // The label's text is HTML, so a text document turns it into the characters a reader sees.
    shown.setHtml(Control<QLabel>("RunPlotLegend")->text());
    // Non-breaking spaces become ordinary ones, so that the splitting below works on one kind of
    // space.
    const QString legend = shown.toPlainText().replace(QChar(0xa0), QLatin1Char(' '));
    std::map<QString, QString> markers;
    // Three spaces part the entries. Within one, the first space ends the marker: "x Stimulus
    // median" becomes the key "Stimulus median" with the value "x".
    for (const QString& entry : legend.split(QStringLiteral("   "))) {
        markers[entry.section(QLatin1Char(' '), 1)] = entry.section(QLatin1Char(' '), 0, 0);
    }
    // Looking up a name the legend lacks yields an empty string, which the loop below reports
    // together with the whole legend.
    const QString stimulus = markers[QStringLiteral("Stimulus")];
    const QString secondButton = markers[QStringLiteral("2nd button")];
    const QString stimulusMedian = markers[QStringLiteral("Stimulus median")];
    const QString secondButtonMedian = markers[QStringLiteral("2nd button median")];
    for (const QString* marker : {&stimulus, &secondButton, &stimulusMedian, &secondButtonMedian}) {
        EXPECT_FALSE(marker->isEmpty()) << legend.toStdString();
    }
    EXPECT_NE(stimulus, secondButton);
    EXPECT_NE(stimulusMedian, stimulus);
    EXPECT_NE(secondButtonMedian, secondButton);
    EXPECT_EQ(stimulusMedian, secondButtonMedian) << "both medians are lines";
}

// An axis lays out its ticks at every change of range or step; a range of seconds with the step
// of an empty run (a fifth of a millisecond) would make thousands of ticks and stall the window.
TEST_F(DataSummaryTest, AxesNeverHoldMoreThanAFewTicksWhileTheScaleChanges) {
    CreateSteppedForm(FixedDelay);
    ShowAtDesignSize();
    const QChart& chart = Control<kelvora::RunPlot>("RunPlotView")->Chart();
    std::vector<double> tickCounts;
    for (QAbstractAxis* axis : chart.axes()) {
        auto* values = qobject_cast<QValueAxis*>(axis);
        ASSERT_NE(values, nullptr);
        // Records how many tick steps the range holds at this moment. A range of 2500 with a step
        // of 0.2 would record 12500.
        const auto count = [values, &tickCounts] {
            tickCounts.push_back((values->max() - values->min()) / values->tickInterval());
        };
        // Range and step change one after the other, so both signals are watched: the state
        // between the two changes is what could hold too many ticks, and a look at the end would
        // miss it.
        QObject::connect(values, &QValueAxis::rangeChanged, count);
        QObject::connect(values, &QValueAxis::tickIntervalChanged, count);
    }

    // A trial of seconds widens the scale from that of an empty run, and clearing then narrows it
    // again, so both directions are recorded.
    Trial(2500ms, 900ms);
    ShowPage("TabItemData");
    ClickOnDataPage("ClearDataTableButton");
    // Shows that the axes did change, and keeps the line below from dereferencing the end of an
    // empty vector.
    ASSERT_FALSE(tickCounts.empty());
    EXPECT_LE(*std::ranges::max_element(tickCounts), 20.0);
}

TEST_F(DataSummaryTest, ParticipantIsKeptAcrossRunsButNotInTheSettingsFile) {
    CreateSteppedForm(FixedDelay);
    ShowAtDesignSize();
    ShowPage("TabItemData");
    auto* participant = Control<QLineEdit>("ParticipantEdit");
    EXPECT_EQ(participant->text(), "");
    participant->setFocus();
    QTest::keyClicks(participant, QStringLiteral("P012 Ä"));

    Trial(250ms, 150ms);
    ClickOnDataPage("ClearDataTableButton");
    EXPECT_EQ(participant->text(), "P012 Ä");

    // The path is taken while the form is open, and the file is read only after closing, so that
    // anything written on closing is included.
    const QString settingsPath = Form().IniFilePath();
    Form().close();
    QFile settings(settingsPath);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(settings.readAll());
    // Only the ASCII part of the name is searched for, so the result does not depend on how the
    // "Ä" would be written.
    EXPECT_FALSE(written.contains(QStringLiteral("P012"))) << written.toStdString();
}

TEST_F(DataSummaryTest, OpenFolderMakesTheRunsFolderAndHandsItOn) {
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    // Set before the form is created, so that the default runs folder lies in the temporary
    // directory and not in the user's own data. The previous value comes back when the test ends.
    const kelvora::test::ScopedEnvironmentVariable dataHomeVariable("XDG_DATA_HOME",
                                                                    dataHome.path().toLocal8Bit());
    CreateForm();
    std::vector<QUrl> opened;
    // Takes the place of opening a folder on the desktop and records each folder handed on, in
    // order.
    prompts.Open = [&opened](const QString& folder) {
        opened.push_back(QUrl::fromLocalFile(folder));
    };
    const QString folder = dataHome.filePath(QStringLiteral("Orvantis/Kelvora/runs"));
    ASSERT_FALSE(QDir(folder).exists());

    ClickOnDataPage("OpenRunsFolderButton");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), QUrl::fromLocalFile(folder));
    EXPECT_TRUE(QDir(folder).exists());
    // A folder already there is opened the same way.
    ClickOnDataPage("OpenRunsFolderButton");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), QUrl::fromLocalFile(folder));

    // The folder the Options page names is the one the run files go to.
    const QString chosen = dataHome.filePath(QStringLiteral("lab/runs"));
    // The text is set without Enter or a change of focus, so the button must use what the field
    // holds now. Neither "lab" nor "runs" exists yet, so both have to be made.
    Control<QLineEdit>("RunsFolderEdit")->setText(chosen);
    ClickOnDataPage("OpenRunsFolderButton");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened.back(), QUrl::fromLocalFile(chosen));
    EXPECT_TRUE(QDir(chosen).exists());
}

} // namespace

namespace {

struct DataPageLayoutCase {
    double fontScale;
    QSize window;
};

class DataPageLayout : public MainFormTest,
                       public ::testing::WithParamInterface<DataPageLayoutCase> {
protected:
    // The application font is global, so it is put back even when an assertion ends the test
    // early; later tests would otherwise run with the larger type.
    ~DataPageLayout() override { QApplication::setFont(previousFont); }

    // Controls may sit in different parents, such as the scroll area, so their places are compared
    // only after mapping to the page's coordinates.
    QRect OnPage(const QWidget* control) {
        const QWidget* page = Control("TabItemData");
        return {control->mapTo(page, QPoint(0, 0)), control->size()};
    }

    // Taken when the fixture is constructed, before the test body changes the font.
    QFont previousFont = QApplication::font();
};

// Larger type stands for a higher scale of text: every control still shows all of its text and
// stays on the page, clear of the table and the two buttons, which keep their places, also with
// both status lines shown (a copy just made, a runs folder that cannot be made).
TEST_P(DataPageLayout, NewControlsFitTheirTextBesideTheTable) {
    const DataPageLayoutCase layout = GetParam();
    QFont font = previousFont;
    font.setPointSizeF(font.pointSizeF() * layout.fontScale);
    // The font is set before the form is created, so that the form is built and laid out with it
    // from the start.
    QApplication::setFont(font);
    QTemporaryDir runs;
    // An ordinary file stands where the runs folder's parent would have to be, so creating
    // "plain/runs" fails and its status line appears.
    QFile plain(runs.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    CreateFormForTrials(QStringLiteral("runs_folder=") + plain.fileName() +
                        QStringLiteral("/runs\n"));
    Form().resize(layout.window);
    Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    RunTrial();
    ShowPage("TabItemData");
    QTest::mouseClick(Control("CopyDataToClipboardButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Control("RunsSavingStatusLabel")->isVisible(); }));
    ASSERT_TRUE(Control("CopyStatusLabel")->isVisible());

    // The layouts of the page, the scroll area and its contents settle over a few turns of the
    // event loop; beside the table, the figures and the plot scroll rather than shrink below
    // their needs.
    for (const char* name : {"RunStatisticsView", "RunPlotView"}) {
        SCOPED_TRACE(name);
        const QWidget* view = Control(name);
        // Retries while events are processed, since a single check right after the page opens
        // could see sizes from before the layout.
        QTRY_VERIFY(view->width() >= view->minimumSizeHint().width() &&
                    view->height() >= view->minimumSizeHint().height());
    }
    const QRect page = Control("TabItemData")->rect();
    const QRect table = OnPage(Control("DataStringGrid"));
    // The same place and width are expected for every font scale and window size, so the table
    // must not move or grow with them.
    EXPECT_EQ(table.topLeft(), QPoint(8, 56));
    EXPECT_EQ(table.width(), 248);
    // Starts with the table and its two buttons. Each control checked below is added, so the next
    // one is compared with all those before it.
    std::vector<QRect> taken{table, OnPage(Control("ClearDataTableButton")),
                             OnPage(Control("CopyDataToClipboardButton"))};
    for (const char* name :
         {"CopyStatusLabel", "ParticipantLabel", "ParticipantEdit", "CopySummaryButton",
          "OpenRunsFolderButton", "RunsSavingStatusLabel", "RunSummaryPanel"}) {
        SCOPED_TRACE(name);
        const QWidget* control = Control(name);
        const QRect place = OnPage(control);
        EXPECT_TRUE(control->isVisible());
        EXPECT_TRUE(page.contains(place));
        for (const QRect& other : taken) {
            EXPECT_FALSE(place.intersects(other));
        }
        taken.push_back(place);
    }
    for (const char* name :
         {"ParticipantLabel", "ParticipantEdit", "CopySummaryButton", "OpenRunsFolderButton"}) {
        SCOPED_TRACE(name);
        const QWidget* control = Control(name);
        EXPECT_GE(control->width(), control->minimumSizeHint().width());
        EXPECT_GE(control->height(), control->minimumSizeHint().height());
    }
    // These need their full preferred width to show all their text. The line edit is left out, as
    // it can scroll its contents.
    for (const char* name :
         {"ParticipantLabel", "CopySummaryButton", "OpenRunsFolderButton", "RunStatisticsView"}) {
        SCOPED_TRACE(name);
        EXPECT_GE(Control(name)->width(), Control(name)->sizeHint().width());
    }
    for (const char* name : {"CopyStatusLabel", "RunsSavingStatusLabel"}) {
        SCOPED_TRACE(name);
        const QWidget* status = Control(name);
        // A wrapped label needs more height as it gets narrower, so its height is checked against
        // the need at its present width.
        EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    }
}

// A maximised window on 1920 x 1080, less its title bar and a panel, in the logical pixels of
// each scale: the figures and the plot of a run fit beside the table without scrolling.
class DataPageWithoutScrolling : public MainFormTest,
                                 public ::testing::WithParamInterface<QSize> {};

TEST_P(DataPageWithoutScrolling, FiguresAndPlotOfARunFitBesideTheTable) {
    CreateFormForTrials(QStringLiteral("number_of_measurements=8\n"));
    Form().resize(GetParam());
    Form().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    for (int trial = 0; trial < 8; ++trial) {
        RunTrial();
    }
    ShowPage("TabItemData");
    const auto* panel = Control<QScrollArea>("RunSummaryPanel");
    const QWidget* plot = Control("RunPlotView");
    QTRY_VERIFY(plot->width() >= plot->minimumSizeHint().width() &&
                plot->height() >= plot->minimumSizeHint().height());
    // Lets layout work still pending finish, so that the scroll bars' ranges read below are
    // current.
    QCoreApplication::processEvents();
    // A maximum of 0 means there is nowhere to scroll: the contents fit the visible area in that
    // direction.
    EXPECT_EQ(panel->verticalScrollBar()->maximum(), 0) << "the plot needs scrolling";
    EXPECT_EQ(panel->horizontalScrollBar()->maximum(), 0) << "the plot needs scrolling";
    const QWidget* legend = Control("RunPlotLegend");
    EXPECT_TRUE(legend->isVisible());
    EXPECT_GE(legend->height(), legend->heightForWidth(legend->width())) << "legend cut";
}

// The sizes match scales of 1, 1.5 and 2: 1920 / 1.5 = 1280 and 1920 / 2 = 960, with heights
// slightly below 1040 divided likewise (693 and 520).
INSTANTIATE_TEST_SUITE_P(Scales, DataPageWithoutScrolling,
                         ::testing::Values(QSize(1920, 1040), QSize(1280, 690), QSize(960, 500)));

// Three font scales with each of two windows, six cases in all. The hardest is twice the type size
// in the 642 x 456 window.
INSTANTIATE_TEST_SUITE_P(
    ScalesAndSizes, DataPageLayout,
    ::testing::Values(DataPageLayoutCase{1.0, {642, 456}}, DataPageLayoutCase{1.5, {642, 456}},
                      DataPageLayoutCase{2.0, {642, 456}}, DataPageLayoutCase{1.0, {1280, 800}},
                      DataPageLayoutCase{1.5, {1280, 800}}, DataPageLayoutCase{2.0, {1280, 800}}));

} // namespace
