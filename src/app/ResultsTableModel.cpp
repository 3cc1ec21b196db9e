/*
 * Presents the results table to Qt's views, which count data rows from 0 while the table keeps its
 * titles in row 0. Writes come in with table rows and are announced to the views in model rows.
 * The views then read back through data() and headerData(), which fetch their cells from that same
 * table.
 */
#include "app/ResultsTableModel.h"

#include <QApplication>
#include <QPalette>

#include "app/Utf8Text.h"

namespace kelvora {

namespace {

// Model rows are the table's data rows; the table's row 0 is the header.
int ModelRow(std::int32_t tableRow) {
    return tableRow - 1;
}

} // namespace

// Undoes ModelRow: model row 0 is table row 1.
std::int32_t ResultsTableModel::TableRow(int modelRow) {
    return modelRow + 1;
}

void ResultsTableModel::SetUp(std::int32_t rowCount) {
    beginResetModel();
    table.SetUp(rowCount);
    endResetModel();
}

void ResultsTableModel::WriteMeasurementRow(std::int32_t row, double stimulusTimeMs,
                                            double secondButtonTimeMs,
                                            std::string_view decimalSeparator) {
    // Row 0 holds the titles, so a row below 1 is dropped without a notice to the views.
    if (row < 1) {
        return;
    }
    const std::int32_t oldCount = table.RowCount();
    if (row >= oldCount) {
        // The rows from the old end up to this one are announced before the table grows: with 11
        // table rows, writing row 11 inserts model row 10 alone, writing row 13 inserts 10 to 12.
        beginInsertRows({}, ModelRow(oldCount), ModelRow(row));
        table.WriteMeasurementRow(row, stimulusTimeMs, secondButtonTimeMs, decimalSeparator);
        endInsertRows();
        return;
    }
    table.WriteMeasurementRow(row, stimulusTimeMs, secondButtonTimeMs, decimalSeparator);
    emit dataChanged(index(ModelRow(row), 0), index(ModelRow(row), columnCount() - 1));
}

void ResultsTableModel::ClearDataTable() {
    table.ClearDataTable();
    // Without data rows the last index would lie at row -1.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

int ResultsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table.RowCount() - 1;
}

int ResultsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ResultsTable::ColumnCount;
}

QVariant ResultsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return FromUtf8(table.Cell(index.column(), TableRow(index.row())));
    }
    if (role == Qt::BackgroundRole && index.column() == 0) {
        return QApplication::palette().button();
    }
    return {};
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ResultsTable::ColumnCount) {
        return FromUtf8(table.Cell(section, 0));
    }
    return {};
}

Qt::ItemFlags ResultsTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.column() == 0) {
        return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace kelvora
