#pragma once

#include <QString>
#include <QWidget>

#include "results/RunStatistics.h"

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QStackedLayout;
class QValueAxis;

namespace kelvora {

// Both times of a run against the trial number, as points, with each time's median as a line,
// and below them a legend that wraps where the plot is narrow; a line of text instead while the
// run has no measurement. The chart is made when first needed,
// which keeps it out of the program's start.
class RunPlot : public QWidget {
    Q_OBJECT

public:
    explicit RunPlot(QWidget* parent = nullptr);

    void ShowRun(const RunStatistics& run);

    const QChart& Chart();
    bool ShowsEmptyState() const;
    QString EmptyStateText() const;

private:
    void MakeChart();
    QSize SmallestChart() const;

    QStackedLayout* pages;
    QLabel* emptyState;
    QLabel* legend;
    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QScatterSeries* stimulusPoints = nullptr;
    QScatterSeries* secondButtonPoints = nullptr;
    QLineSeries* stimulusMedian = nullptr;
    QLineSeries* secondButtonMedian = nullptr;
    QValueAxis* trialAxis = nullptr;
    QValueAxis* timeAxis = nullptr;
};

} // namespace kelvora
