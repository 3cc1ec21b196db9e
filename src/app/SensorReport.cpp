#include "app/SensorReport.h"

#include <algorithm>
#include <utility>

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include "app/ReportDialog.h"
#include "app/ThisReportOrigin.h"
#include "sensor/ChainAnalysis.h"
#include "sensor/ChainReportText.h"

namespace kelvora {

namespace {

// Tall enough to tell a spread of a tenth of a millisecond from one of several; the report's
// table keeps the larger share of a small or scaled-up screen.
constexpr int PlotHeight = 240;
constexpr int SmallestPlotHeight = 160;

QChartView* LagPlot(const ChainAnalysis& analysis, QWidget* parent) {
    auto* chart = new QChart;
    chart->legend()->hide();
    // The plot area keeps what a scaled-up screen leaves, so that no axis label is cut short.
    chart->setMargins({});
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    auto* lags = new QScatterSeries;
    lags->setMarkerSize(7);
    for (std::size_t i = 0; i < analysis.Matches.Lags.size(); ++i) {
        if (const auto& lag = analysis.Matches.Lags[i]) {
            lags->append(static_cast<double>(i + 1),
                         std::chrono::duration<double, std::milli>(*lag).count());
        }
    }
    chart->addSeries(lags);
    auto* events = new QValueAxis;
    events->setLabelFormat(QStringLiteral("%d"));
    events->setRange(0, static_cast<double>(analysis.Matches.Lags.size() + 1));
    auto* milliseconds = new QValueAxis;
    milliseconds->setTitleText(QStringLiteral("lag (ms)"));
    const SeriesStatistics& figures = analysis.Lags.Milliseconds;
    if (figures.Minimum && figures.Maximum) {
        // A flat series still gets a range a millisecond high.
        const double margin = std::max(0.5, (*figures.Maximum - *figures.Minimum) * 0.1);
        milliseconds->setRange(*figures.Minimum - margin, *figures.Maximum + margin);
    }
    chart->addAxis(events, Qt::AlignBottom);
    chart->addAxis(milliseconds, Qt::AlignLeft);
    lags->attachAxis(events);
    lags->attachAxis(milliseconds);
    if (figures.Median) {
        auto* median = new QLineSeries;
        median->append(0, *figures.Median);
        median->append(static_cast<double>(analysis.Matches.Lags.size() + 1), *figures.Median);
        chart->addSeries(median);
        median->attachAxis(events);
        median->attachAxis(milliseconds);
    }
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("SensorLagPlot"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(SmallestPlotHeight);
    return view;
}

} // namespace

void OpenSensorReport(const ChainAnalysis& analysis, QWidget* owner) {
    const ChainReport report = AssessChain(analysis);
    const QString name = analysis.Kind == ChainCheckKind::Light ? QStringLiteral("LightCheck")
                                                                : QStringLiteral("MicrophoneCheck");
    ReportContent content{
        .Title = QString::fromStdString(ChainCheckTitle(analysis.Kind)),
        .DialogName = name + QStringLiteral("Report"),
        .SummaryName = name + QStringLiteral("SummaryLabel"),
        .TableName = name + QStringLiteral("ReportTable"),
        .Summary = ChainSummaryLine(report),
        .Rows = ReportRows(report.Lines, ChainQuantityName),
        .CopiedText = ChainReportText(report, ThisReportOrigin()),
    };
    // Without a lag there is nothing to plot: the table says why.
    if (analysis.Lags.Found > 0) {
        content.Extra = [&analysis](QWidget* parent) {
            return LagPlot(analysis, parent);
        };
        content.ExtraHeight = PlotHeight;
    }
    OpenReport(std::move(content), owner);
}

} // namespace kelvora
