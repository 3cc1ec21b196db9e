#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QAbstractTableModel>

#include "table/ResultsTable.h"

namespace kelvora {

// The results table as the grid on the Data page shows it: the titles as the header row,
// the number column drawn like a header; nothing can be edited.
class ResultsTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    const ResultsTable& Table() const { return table; }
    // The table's row that a row of the model shows.
    static std::int32_t TableRow(int modelRow);

    void SetUp(std::int32_t rowCount);
    void WriteMeasurementRow(std::int32_t row, double stimulusTimeMs, double secondButtonTimeMs,
                             std::string_view decimalSeparator);
    void ClearDataTable();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ResultsTable table;
};

} // namespace kelvora
