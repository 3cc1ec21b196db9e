#include "app/widgets/RunStatisticsGrid.h"

#include <QGridLayout>
#include <QLabel>

namespace kelvora {

RunStatisticsGrid::RunStatisticsGrid(QWidget* parent)
    : QWidget(parent), grid(new QGridLayout(this)) {
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(2);
    // Extra width goes to the right of the figures, not between them.
    grid->setColumnStretch(3, 1);
}

void RunStatisticsGrid::ShowRows(const std::vector<SummaryRow>& rows) {
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const SummaryRow& cells = rows[static_cast<std::size_t>(row)];
        for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
            const std::string& cell = cells[static_cast<std::size_t>(column)];
            CellLabel(row, column)
                ->setText(QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size())));
        }
    }
}

QString RunStatisticsGrid::Text(int row, int column) const {
    const QLayoutItem* item = grid->itemAtPosition(row, column);
    const auto* label = item != nullptr ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
    return label != nullptr ? label->text() : QString();
}

QLabel* RunStatisticsGrid::CellLabel(int row, int column) {
    if (QLayoutItem* item = grid->itemAtPosition(row, column)) {
        return static_cast<QLabel*>(item->widget());
    }
    auto* label = new QLabel(this);
    // Names to the left, figures to the right so that their digits line up.
    label->setAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                    : Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (row == 0) {
        QFont title = label->font();
        title.setBold(true);
        label->setFont(title);
    }
    grid->addWidget(label, row, column);
    // At once, not on the layout's queued show, so that the grid's size counts it from now on.
    label->show();
    return label;
}

} // namespace kelvora
