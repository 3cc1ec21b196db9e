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

// Both times of a run against the trial number, as points, with each time's median as a line;
// a line of text instead while the run has no measurement.
class RunPlot : public QWidget {
    Q_OBJECT

public:
    explicit RunPlot(QWidget* parent = nullptr);

    void ShowRun(const RunStatistics& run);

    const QChart& Chart() const { return *chart; }
    bool ShowsEmptyState() const;
    QString EmptyStateText() const;

private:
    QStackedLayout* pages;
    QLabel* emptyState;
    QChartView* view;
    QChart* chart;
    QScatterSeries* stimulusPoints;
    QScatterSeries* secondButtonPoints;
    QLineSeries* stimulusMedian;
    QLineSeries* secondButtonMedian;
    QValueAxis* trialAxis;
    QValueAxis* timeAxis;
};

} // namespace kelvora
