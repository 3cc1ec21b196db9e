#include "app/widgets/RunPlot.h"

#include <algorithm>

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QList>
#include <QLocale>
#include <QPointF>
#include <QScatterSeries>
#include <QStackedLayout>
#include <QStringList>
#include <QVBoxLayout>
#include <QValueAxis>

#include "results/RunPlotScale.h"

namespace kelvora {

namespace {

// Sizes in device-independent pixels and relative to the user's font, so that the plot keeps its
// proportions under any scale, and large enough to be read from a metre away.
constexpr qreal MarkerSize = 14.0;
constexpr qreal MedianLineWidth = 3.0;
constexpr qreal LargeText = 1.3;
// The smallest chart in lines of its enlarged text: both axes with their titles and labels, and
// room for the points between them. The legend below it takes what its width leaves it.
constexpr int SmallestChartLines = 14;
constexpr int SmallestPlotColumns = 24;

const QString StimulusName = QStringLiteral("Stimulus");
const QString SecondButtonName = QStringLiteral("2nd button");
const QString StimulusMedianName = QStringLiteral("Stimulus median");
const QString SecondButtonMedianName = QStringLiteral("2nd button median");
// The legend's markers: the points' shapes, and a dashed stroke for the median lines.
const QString CircleMarker = QStringLiteral("\u25cf");
const QString SquareMarker = QStringLiteral("\u25a0");
const QString LineMarker = QStringLiteral("\u254d\u254d");

// Told apart by shape as well as by colour.
const QColor StimulusColor(0x00, 0x72, 0xb2);
const QColor SecondButtonColor(0xd5, 0x5e, 0x00);

QFont Enlarged(QFont font, bool bold = false) {
    font.setPointSizeF(font.pointSizeF() * LargeText);
    font.setBold(bold);
    return font;
}

// One entry of the legend that never breaks inside; the entries wrap between them.
QString LegendEntry(const QString& marker, const QColor& color, const QString& name) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp;%3")
        .arg(color.name(), marker,
             QString(name).replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
}

QString LegendText() {
    return QStringList{LegendEntry(CircleMarker, StimulusColor, StimulusName),
                       LegendEntry(SquareMarker, SecondButtonColor, SecondButtonName),
                       LegendEntry(LineMarker, StimulusColor, StimulusMedianName),
                       LegendEntry(LineMarker, SecondButtonColor, SecondButtonMedianName)}
        .join(QStringLiteral(" &nbsp; "));
}

QScatterSeries* Points(const QString& name, const QString& objectName, const QColor& color,
                       QScatterSeries::MarkerShape shape) {
    auto* series = new QScatterSeries;
    series->setName(name);
    series->setObjectName(objectName);
    series->setMarkerShape(shape);
    series->setMarkerSize(MarkerSize);
    series->setColor(color);
    series->setBorderColor(Qt::white);
    return series;
}

QLineSeries* MedianLine(const QString& name, const QString& objectName, const QColor& color) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setObjectName(objectName);
    series->setPen(QPen(color, MedianLineWidth, Qt::DashLine, Qt::FlatCap));
    return series;
}

QValueAxis* Axis(const QString& title, const QFont& font) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(Enlarged(font, true));
    axis->setLabelsFont(Enlarged(font));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setMinorTickCount(0);
    return axis;
}

// The axis lays out its ticks after every change: the range of a long run with the step of an
// empty one would make thousands of ticks and stall the window for a second. So the change that
// leaves fewer ticks comes first.
void ApplyScale(QValueAxis& axis, const AxisScale& scale) {
    if (scale.Step >= axis.tickInterval()) {
        axis.setTickInterval(scale.Step);
        axis.setRange(scale.Minimum, scale.Maximum);
    } else {
        axis.setRange(scale.Minimum, scale.Maximum);
        axis.setTickInterval(scale.Step);
    }
    axis.setTickAnchor(scale.Minimum);
    axis.setLabelFormat(scale.Step < 1.0 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
}

void ShowMedian(QLineSeries& line, const std::optional<double>& median, const AxisScale& trials) {
    if (median) {
        line.replace(QList<QPointF>{{trials.Minimum, *median}, {trials.Maximum, *median}});
    } else {
        line.clear();
    }
}

} // namespace

RunPlot::RunPlot(QWidget* parent)
    : QWidget(parent), pages(new QStackedLayout),
      emptyState(new QLabel(QStringLiteral("No measurements in this run yet"), this)),
      legend(new QLabel(LegendText(), this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(pages, 1);
    column->addWidget(legend);
    emptyState->setObjectName(QStringLiteral("RunPlotEmptyState"));
    emptyState->setAlignment(Qt::AlignCenter);
    emptyState->setFont(Enlarged(font()));
    // The page keeps the chart's room before the chart is made.
    emptyState->setMinimumSize(SmallestChart());
    pages->addWidget(emptyState);
    // The chart's own legend keeps one row, whose names it cuts short where the row is too
    // narrow; this one wraps.
    legend->setObjectName(QStringLiteral("RunPlotLegend"));
    legend->setTextFormat(Qt::RichText);
    legend->setWordWrap(true);
    legend->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    legend->setFont(Enlarged(font()));
    // On the chart's own white.
    QPalette white = legend->palette();
    white.setColor(QPalette::Window, Qt::white);
    legend->setPalette(white);
    legend->setAutoFillBackground(true);
    legend->hide();
}

void RunPlot::MakeChart() {
    view = new QChartView(this);
    chart = new QChart;
    stimulusPoints = Points(StimulusName, QStringLiteral("StimulusPoints"), StimulusColor,
                            QScatterSeries::MarkerShapeCircle);
    secondButtonPoints = Points(SecondButtonName, QStringLiteral("SecondButtonPoints"),
                                SecondButtonColor, QScatterSeries::MarkerShapeRectangle);
    stimulusMedian =
        MedianLine(StimulusMedianName, QStringLiteral("StimulusMedianLine"), StimulusColor);
    secondButtonMedian = MedianLine(SecondButtonMedianName,
                                    QStringLiteral("SecondButtonMedianLine"), SecondButtonColor);
    trialAxis = Axis(QStringLiteral("Trial"), font());
    timeAxis = Axis(QStringLiteral("Time (ms)"), font());
    chart->setBackgroundRoundness(0);
    chart->legend()->hide();
    chart->addAxis(trialAxis, Qt::AlignBottom);
    chart->addAxis(timeAxis, Qt::AlignLeft);
    for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{
             stimulusPoints, secondButtonPoints, stimulusMedian, secondButtonMedian}) {
        chart->addSeries(series);
        series->attachAxis(trialAxis);
        series->attachAxis(timeAxis);
    }
    // The view comes with a chart of its own, which it no longer owns once given another.
    QChart* placeholder = view->chart();
    view->setChart(chart);
    delete placeholder;
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(SmallestChart());
    pages->addWidget(view);
}

QSize RunPlot::SmallestChart() const {
    const QFontMetrics text(Enlarged(font()));
    // Never narrower than the line that stands in for an empty run.
    return {std::max(SmallestPlotColumns * text.averageCharWidth(), emptyState->sizeHint().width()),
            SmallestChartLines * text.height()};
}

const QChart& RunPlot::Chart() {
    if (chart == nullptr) {
        MakeChart();
    }
    return *chart;
}

void RunPlot::ShowRun(const RunStatistics& run) {
    const auto& measurements = run.Measurements();
    if (chart == nullptr) {
        if (measurements.empty()) {
            return;
        }
        MakeChart();
    }
    QList<QPointF> stimulus;
    QList<QPointF> secondButton;
    stimulus.reserve(static_cast<qsizetype>(measurements.size()));
    secondButton.reserve(static_cast<qsizetype>(measurements.size()));
    for (const TrialTimes& measurement : measurements) {
        stimulus.append({static_cast<qreal>(measurement.Trial), measurement.StimulusTimeMs});
        secondButton.append(
            {static_cast<qreal>(measurement.Trial), measurement.SecondButtonTimeMs});
    }
    stimulusPoints->replace(stimulus);
    secondButtonPoints->replace(secondButton);

    const RunPlotScale scale = ScaleRunPlot(run);
    ShowMedian(*stimulusMedian, run.Stimulus().Median, scale.Trials);
    ShowMedian(*secondButtonMedian, run.SecondButton().Median, scale.Trials);
    ApplyScale(*trialAxis, scale.Trials);
    ApplyScale(*timeAxis, scale.Times);
    pages->setCurrentWidget(measurements.empty() ? static_cast<QWidget*>(emptyState) : view);
    legend->setVisible(!measurements.empty());
}

bool RunPlot::ShowsEmptyState() const {
    return pages->currentWidget() == emptyState;
}

QString RunPlot::EmptyStateText() const {
    return emptyState->text();
}

} // namespace kelvora
