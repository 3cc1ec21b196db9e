#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include "results/SummaryText.h"

class QGridLayout;
class QLabel;

namespace kelvora {

// The figures of a run as a small grid: a title row, then each figure's name and its values.
class RunStatisticsGrid : public QWidget {
    Q_OBJECT

public:
    explicit RunStatisticsGrid(QWidget* parent = nullptr);

    void ShowRows(const std::vector<SummaryRow>& rows);
    // Empty outside the rows shown.
    QString Text(int row, int column) const;

private:
    QLabel* CellLabel(int row, int column);

    QGridLayout* grid;
};

} // namespace kelvora
