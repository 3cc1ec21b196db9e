#include "app/TimingReportDialog.h"

#include <utility>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ThisReportOrigin.h"

namespace kelvora {

namespace {

constexpr int QuantityColumn = 0;
constexpr int ValueColumn = 1;
constexpr int VerdictColumn = 2;
constexpr int MeaningColumn = 3;
// Room for a meaning of a few short lines; it wraps within whatever width it gets.
constexpr int MeaningWidth = 420;
// What the report asks of the screen before it is cut to fit.
constexpr int ReportHeight = 560;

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

} // namespace

TimingReportDialog::TimingReportDialog(TimingReport timingReport, QWidget* parent)
    : QDialog(parent), report(std::move(timingReport)), origin(ThisReportOrigin()) {
    setObjectName(QStringLiteral("TimingReportDialog"));
    setWindowTitle(QStringLiteral("Timing check"));
    auto* summary = new QLabel(QString::fromStdString(TimingCheckSummaryLine(report)), this);
    summary->setObjectName(QStringLiteral("TimingSummaryLabel"));
    summary->setWordWrap(true);

    table = new QTableWidget(static_cast<int>(report.Lines.size()), 4, this);
    table->setObjectName(QStringLiteral("TimingReportTable"));
    table->setHorizontalHeaderLabels({QStringLiteral("Quantity"), QStringLiteral("Value"),
                                      QStringLiteral("Verdict"), QStringLiteral("Meaning")});
    table->verticalHeader()->hide();
    table->setWordWrap(true);
    for (int row = 0; row < table->rowCount(); ++row) {
        const ReportLine& line = report.Lines[static_cast<std::size_t>(row)];
        table->setItem(row, QuantityColumn, Cell(QuantityName(line.Quantity)));
        table->setItem(row, ValueColumn, Cell(line.Value));
        QTableWidgetItem* verdict = Cell(VerdictText(line.Judgement));
        verdict->setForeground(VerdictColor(line.Judgement));
        table->setItem(row, VerdictColumn, verdict);
        table->setItem(row, MeaningColumn, Cell(line.Meaning));
    }
    table->resizeColumnsToContents();
    int tableWidth =
        MeaningWidth + 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
    for (const int column : {QuantityColumn, ValueColumn, VerdictColumn}) {
        tableWidth += table->columnWidth(column);
    }
    // The value and the meaning share the width the short columns leave and wrap there, so that
    // no line of the report runs off the side of a narrow or scaled-up screen.
    for (const int column : {ValueColumn, MeaningColumn}) {
        table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
    }
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* copyButton = new QPushButton(QStringLiteral("&Copy report"), this);
    copyButton->setObjectName(QStringLiteral("CopyReportButton"));
    connect(copyButton, &QPushButton::clicked, this, &TimingReportDialog::CopyReport);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("CloseReportButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copyButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(table);
    layout->addLayout(buttons);
    // A small or scaled-up screen gets a report it holds whole, with its buttons; the table
    // scrolls instead.
    const QMargins margins = layout->contentsMargins();
    const QSize wanted(tableWidth + margins.left() + margins.right(), ReportHeight);
    const QWidget* shownOver = parent != nullptr ? parent : this;
    resize(wanted.boundedTo(shownOver->screen()->availableGeometry().size() * 0.9));
}

void TimingReportDialog::CopyReport() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(TimingReportText(report, origin)));
}

} // namespace kelvora
