#include "app/ReportDialog.h"

#include <utility>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "timing/check/TimingReportText.h"

namespace kelvora {

namespace {

constexpr int NameColumn = 0;
constexpr int ValueColumn = 1;
constexpr int VerdictColumn = 2;
constexpr int MeaningColumn = 3;
// Room for a meaning of a few short lines; it wraps within whatever width it gets.
constexpr int MeaningWidth = 420;
// What the report asks of the screen before it is cut to fit.
constexpr int ReportHeight = 560;
// A widget above the table leaves the table the larger share of a small or scaled-up screen.
constexpr int ExtraStretch = 1;
constexpr int TableStretch = 2;

QColor VerdictColor(Verdict verdict) {
    switch (verdict) {
    case Verdict::Good:
        return {0, 128, 0};
    case Verdict::Caution:
        return {176, 112, 0};
    case Verdict::Poor:
        return {192, 0, 0};
    case Verdict::NotMeasured:
        break;
    }
    return {96, 96, 96};
}

QTableWidgetItem* Cell(const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The table of rows and the width it asks for.
std::pair<QTableWidget*, int> RowsTable(const std::vector<ReportRow>& rows, QWidget* parent) {
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 4, parent);
    table->setHorizontalHeaderLabels({QStringLiteral("Quantity"), QStringLiteral("Value"),
                                      QStringLiteral("Verdict"), QStringLiteral("Meaning")});
    table->verticalHeader()->hide();
    table->setWordWrap(true);
    for (int row = 0; row < table->rowCount(); ++row) {
        const ReportRow& line = rows[static_cast<std::size_t>(row)];
        table->setItem(row, NameColumn, Cell(line.Name));
        table->setItem(row, ValueColumn, Cell(line.Value));
        QTableWidgetItem* verdict = Cell(VerdictText(line.Judgement));
        verdict->setForeground(VerdictColor(line.Judgement));
        table->setItem(row, VerdictColumn, verdict);
        table->setItem(row, MeaningColumn, Cell(line.Meaning));
    }
    table->resizeColumnsToContents();
    int width =
        MeaningWidth + 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
    for (const int column : {NameColumn, ValueColumn, VerdictColumn}) {
        width += table->columnWidth(column);
    }
    // The value and the meaning share the width the short columns leave and wrap there, so that
    // no line of the report runs off the side of a narrow or scaled-up screen.
    for (const int column : {ValueColumn, MeaningColumn}) {
        table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    }
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return {table, width};
}

} // namespace

ReportDialog::ReportDialog(ReportContent content, QWidget* parent)
    : QDialog(parent), copiedText(std::move(content.CopiedText)) {
    setObjectName(content.DialogName);
    setWindowTitle(content.Title);
    auto* summary = new QLabel(QString::fromStdString(content.Summary), this);
    summary->setObjectName(content.SummaryName);
    summary->setWordWrap(true);
    const auto [table, tableWidth] = RowsTable(content.Rows, this);
    table->setObjectName(content.TableName);

    auto* copyButton = new QPushButton(QStringLiteral("&Copy report"), this);
    copyButton->setObjectName(QStringLiteral("CopyReportButton"));
    connect(copyButton, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(QString::fromStdString(copiedText)); });
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("CloseReportButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copyButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    int height = ReportHeight;
    if (content.Extra) {
        layout->addWidget(content.Extra(this), ExtraStretch);
        height += content.ExtraHeight;
    }
    layout->addWidget(table, TableStretch);
    layout->addLayout(buttons);
    // A small or scaled-up screen gets a report it holds whole, with its buttons; the table
    // scrolls instead.
    const QMargins margins = layout->contentsMargins();
    const QSize wanted(tableWidth + margins.left() + margins.right(), height);
    const QWidget* shownOver = parent != nullptr ? parent : this;
    resize(wanted.boundedTo(shownOver->screen()->availableGeometry().size() * 0.9));
}

void OpenReport(ReportContent content, QWidget* owner) {
    auto* dialog = new ReportDialog(std::move(content), owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace kelvora
