/*
 * Opens the sensor report for simulated recordings and checks its dialog and the text its button
 * copies. Each case carries an analysis and the names its dialog must have; the test assesses the
 * same analysis itself and expects the dialog to show those lines. The copied text is compared
 * with the core's own text, apart from the head, whose content depends on the time and the
 * computer.
 */
#include <string>
#include <vector>

#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "SimulatedCheck.h"
#include "app/SensorReport.h"
#include "sensor/ChainAnalysis.h"
#include "sensor/ChainReportText.h"

namespace {

using kelvora::ChainCheckKind;

// One analysis with what its dialog must be called, show and copy.
struct ReportCase {
    std::string name;
    kelvora::ChainAnalysis analysis;
    // Serves as the stem of the names inside the dialog as well, so it has to end in "Report".
    QString dialogName;
    QString title;
    std::string copiedTitle;
    // Whether the analysis has lags to plot; the dialog must then have a plot, and otherwise must
    // have none.
    bool plotted;
};

// Runs the simulated recording through the real analysis, with the recorded events passed along so
// that flashes and sensed onsets can be matched.
kelvora::ChainAnalysis SimulatedLightCheck() {
    const kelvora::test::SimulatedCheck check = kelvora::test::SimulateLightCheck({.Flashes = 30});
    return AnalyseChain(ChainCheckKind::Light, check.Recording, check.QuietFrames, check.Recorded);
}

// A microphone check in which the person clicked nothing: no lag, so no plot.
kelvora::ChainAnalysis ClickCheckWithoutClicks() {
    // The recording is borrowed from the light simulation; what makes it a check without clicks is
    // the empty list of events given to the analysis.
    const kelvora::test::SimulatedCheck check = kelvora::test::SimulateLightCheck({.Flashes = 3});
    return AnalyseChain(ChainCheckKind::Click, check.Recording, check.QuietFrames, {});
}

// Each check's report is a window of its own, named for it, that shows the sensor core's lines and
// copies the sensor's report, not the timing check's.
TEST(SensorReport, ShowsAndCopiesTheChecksOwnReport) {
    const std::vector<ReportCase> cases{
        {"light check", SimulatedLightCheck(), QStringLiteral("LightCheckReport"),
         QStringLiteral("Light check"), "Kelvora light check", true},
        {"microphone check without clicks", ClickCheckWithoutClicks(),
         QStringLiteral("MicrophoneCheckReport"), QStringLiteral("Microphone check"),
         "Kelvora microphone check", false},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        owner.resize(800, 600);
        // The report is looked up among this widget's children, so a new owner for each case keeps
        // one case's dialog out of the next one's search.
        owner.show();
        kelvora::OpenSensorReport(c.analysis, &owner);
        auto* dialog = owner.findChild<QDialog*>(c.dialogName);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
        EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("TimingSummaryLabel")), nullptr);
        // Compares presence with the expectation in both directions: a missing plot fails the
        // first case and a needless one fails the second.
        EXPECT_EQ(dialog->findChild<QChartView*>(QStringLiteral("SensorLagPlot")) != nullptr,
                  c.plotted);

        // Assessed anew from the same analysis, so the dialog is held to the core's wording
        // without a copy of it here.
        const kelvora::ChainReport report = kelvora::AssessChain(c.analysis);
        // LightCheckReport loses its last six letters and becomes LightCheck, which gives
        // LightCheckSummaryLabel and LightCheckReportTable below.
        const QString name = c.dialogName.chopped(QStringLiteral("Report").size());
        const auto* summary = dialog->findChild<QLabel*>(name + QStringLiteral("SummaryLabel"));
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->text().toStdString(), kelvora::ChainSummaryLine(report));
        const auto* table = dialog->findChild<QTableWidget*>(name + QStringLiteral("ReportTable"));
        ASSERT_NE(table, nullptr);
        // Has to hold before the loop, which uses the table's row number as an index into the
        // report's lines.
        ASSERT_EQ(table->rowCount(), static_cast<int>(report.Lines.size()));
        for (int row = 0; row < table->rowCount(); ++row) {
            const kelvora::ChainReportLine& line = report.Lines[static_cast<std::size_t>(row)];
            EXPECT_EQ(table->item(row, 0)->text().toStdString(),
                      kelvora::ChainQuantityName(line.Quantity));
            EXPECT_EQ(table->item(row, 1)->text().toStdString(), line.Value);
            EXPECT_EQ(table->item(row, 2)->text().toStdString(),
                      kelvora::VerdictText(line.Judgement));
            EXPECT_EQ(table->item(row, 3)->text().toStdString(), line.Meaning);
        }

        // A known text goes in first, so a button that copies nothing leaves it there and fails
        // the comparison.
        QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CopyReportButton")),
                          Qt::LeftButton);
        const QStringList copied = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
        // Made with an empty head, so its first five lines are not used; the equal number of lines
        // shows that both heads take up the same space.
        const QStringList expected =
            QString::fromStdString(kelvora::ChainReportText(report, {})).split(QLatin1Char('\n'));
        ASSERT_EQ(copied.size(), expected.size());
        EXPECT_EQ(copied.front().toStdString(), c.copiedTitle);
        // The time of the copy is not known beforehand, so the label and the start of the year are
        // as far as the check goes.
        EXPECT_TRUE(copied[1].startsWith(QStringLiteral("Date and time: 20")))
            << copied[1].toStdString();
        EXPECT_EQ(copied[2], QStringLiteral("Computer: ") + QSysInfo::machineHostName());
        // After the head of where and when, the lines are the core's own.
        EXPECT_EQ(copied.mid(5), expected.mid(5));
        dialog->close();
    }
}

} // namespace
