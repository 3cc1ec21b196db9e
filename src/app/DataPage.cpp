#include "app/DataPage.h"

#include <algorithm>
#include <vector>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include "app/OneLineValidator.h"
#include "app/Utf8Text.h"
#include "app/Prompts.h"
#include "app/RunSession.h"
#include "app/widgets/TextFittedPage.h"
#include "table/CopyReport.h"
#include "results/SummaryText.h"

namespace kelvora {

namespace {

// On screen a figure the run cannot give yet reads as a dash; on the clipboard it is an empty
// cell, which a spreadsheet does not take for text.
constexpr std::string_view MissingFigureShown = "\u2013";
constexpr std::string_view MissingFigureCopied = "";

constexpr int DataPageMargin = 8;
constexpr int CopyStatusGap = 16;
constexpr int CopyStatusShownMs = 4000;

} // namespace

DataPage::DataPage(RunSession& runSession, Prompts& windowPrompts, QWidget* parent)
    : QWidget(parent), session(runSession), prompts(windowPrompts),
      copyStatusTimer(new QTimer(this)) {
    ui.setupUi(this);
    // The side of the page follows the table and the buttons wherever the fitter put them.
    connect(new TextFittedPage(*this, {ui.CopyStatusLabel, ui.DataToolsPanel,
                                       ui.RunsSavingStatusLabel, ui.RunSummaryPanel}),
            &TextFittedPage::Fitted, this, &DataPage::LayOut);
    ui.DataStringGrid->setModel(&session.TableModel());
    ui.DataStringGrid->installEventFilter(this);
    for (int column = 0; column < ResultsTable::ColumnCount; ++column) {
        ui.DataStringGrid->setColumnWidth(column, ResultsTable::ColumnWidths[column]);
    }
    ui.RunsSavingStatusLabel->hide();
    copyStatusTimer->setObjectName(QStringLiteral("CopyStatusTimer"));
    copyStatusTimer->setSingleShot(true);
    copyStatusTimer->setInterval(CopyStatusShownMs);
    connect(copyStatusTimer, &QTimer::timeout, this, [this] {
        ui.CopyStatusLabel->hide();
        LayOut();
    });
    connect(ui.ClearDataTableButton, &QPushButton::clicked, &session, &RunSession::RearmRun);
    connect(ui.CopyDataToClipboardButton, &QPushButton::clicked, this,
            &DataPage::CopyDataToClipboard);
    connect(ui.CopySummaryButton, &QPushButton::clicked, this, &DataPage::CopySummary);
    connect(ui.OpenRunsFolderButton, &QPushButton::clicked, this, &DataPage::OpenRunsFolder);
    // The label goes into a line of each run file's header.
    ui.ParticipantEdit->setValidator(new OneLineValidator(ui.ParticipantEdit));
    connect(ui.ParticipantEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { session.Settings().SetParticipant(text); });
    connect(&session, &RunSession::RunChanged, this, &DataPage::RunChanged);
    connect(&session, &RunSession::RunsSavingFailed, this, &DataPage::ShowRunsSavingFailure);
    connect(&session, &RunSession::RunFileEnded, this, &DataPage::HideRunsSavingStatus);
}

void DataPage::ApplyLayout(const ExperimentLayout& layout) {
    ui.DataStringGrid->resize(ui.DataStringGrid->width(), layout.DataStringGridHeight);
    LayOut();
}

void DataPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The page learns its new size only after the window's own resize.
    LayOut();
}

void DataPage::CopyDataToClipboard() {
    const std::int32_t measurementNumber = session.Engine().MeasurementNumber();
    const ResultsTable& table = session.TableModel().Table();
    QGuiApplication::clipboard()->setText(FromUtf8(table.BuildDataTableText(measurementNumber)));
    session.RowsCopied();
    ShowCopyStatus(table.FilledRowCount(measurementNumber));
}

// The grid's own copy takes the current cell alone.
bool DataPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui.DataStringGrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        CopySelectedCells();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DataPage::CopySelectedCells() {
    std::vector<TableCell> chosen;
    for (const QModelIndex& index : ui.DataStringGrid->selectionModel()->selectedIndexes()) {
        chosen.push_back({index.column(), session.TableModel().TableRow(index.row())});
    }
    const std::int32_t measurementNumber = session.Engine().MeasurementNumber();
    const ResultsTable& table = session.TableModel().Table();
    const std::string text = table.BuildCellsText(measurementNumber, chosen);
    // The whole table chosen is the same copy as the button's.
    if (text == table.BuildDataTableText(measurementNumber)) {
        CopyDataToClipboard();
        return;
    }
    QGuiApplication::clipboard()->setText(FromUtf8(text));
}

void DataPage::ShowCopyStatus(std::int32_t copiedRows) {
    ui.CopyStatusLabel->setText(FromUtf8(CopiedRowsSentence(copiedRows)));
    ui.CopyStatusLabel->show();
    LayOut();
    copyStatusTimer->start();
}

void DataPage::CopySummary() {
    const std::string text = SummaryText(BuildSummaryRows(
        session.Statistics(), session.DecimalSeparatorText(), MissingFigureCopied));
    QGuiApplication::clipboard()->setText(FromUtf8(text));
}

void DataPage::OpenRunsFolder() {
    const QString folder = session.Settings().RunsFolder();
    // A file manager cannot open a folder that is not there yet.
    QDir().mkpath(folder);
    prompts.OpenFolder(folder);
}

// Redrawing the figures and the plot takes milliseconds, too long between two trials: a hidden
// page catches up when it is shown.
void DataPage::RunChanged() {
    runSummaryShown = false;
    // Not hidden: the current page, shown or not.
    if (!isHidden()) {
        Shown();
    }
}

void DataPage::Shown() {
    if (runSummaryShown) {
        return;
    }
    ui.RunStatisticsView->ShowRows(
        BuildSummaryRows(session.Statistics(), session.DecimalSeparatorText(), MissingFigureShown));
    ui.RunPlotView->ShowRun(session.Statistics());
    runSummaryShown = true;
    // The figures' width decides whether the plot goes beside them; the scroll area takes the
    // new figures in now rather than showing them cut until a later turn of the event loop.
    LayOut();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void DataPage::ShowRunsSavingFailure(const QString& reason) {
    ui.RunsSavingStatusLabel->setText(QStringLiteral("Results are not being saved: ") + reason);
    ui.RunsSavingStatusLabel->show();
    LayOut();
}

void DataPage::HideRunsSavingStatus() {
    ui.RunsSavingStatusLabel->hide();
    LayOut();
}

// Beside the table, from the top: the participant field with its buttons (in a row while they
// fit, else stacked), the status lines that are shown, then the figures and the plot, which
// scroll when the rest of the space is too small for them. The copy's status prefers one line
// beside its button, where it does not push the plot about.
void DataPage::LayOut() {
    const QRect table = ui.DataStringGrid->geometry();
    const int left = table.right() + 1 + DataPageMargin;
    const int right = width() - DataPageMargin;
    const int width = std::max(0, right - left);
    int top = table.top();
    ui.DataToolsLayout->setDirection(QBoxLayout::LeftToRight);
    if (ui.DataToolsPanel->sizeHint().width() > width) {
        ui.DataToolsLayout->setDirection(QBoxLayout::TopToBottom);
    }
    const QSize tools = ui.DataToolsPanel->sizeHint();
    ui.DataToolsPanel->setGeometry(left, top, std::max(tools.width(), width), tools.height());
    top += tools.height() + DataPageMargin;
    const auto placeStatus = [&](QLabel* status) {
        const int height = status->heightForWidth(width);
        status->setGeometry(left, top, width, height);
        top += height + DataPageMargin;
    };
    if (!ui.CopyStatusLabel->isHidden()) {
        const QRect button = ui.CopyDataToClipboardButton->geometry();
        const QMargins margins = ui.CopyStatusLabel->contentsMargins();
        const int oneLine =
            ui.CopyStatusLabel->fontMetrics().horizontalAdvance(ui.CopyStatusLabel->text()) +
            margins.left() + margins.right() + 1;
        const int besideButton = button.right() + 1 + CopyStatusGap;
        if (besideButton + oneLine <= right &&
            ui.CopyStatusLabel->heightForWidth(oneLine) <= button.height()) {
            ui.CopyStatusLabel->setGeometry(besideButton, button.top(), oneLine, button.height());
        } else {
            placeStatus(ui.CopyStatusLabel);
        }
    }
    if (!ui.RunsSavingStatusLabel->isHidden()) {
        placeStatus(ui.RunsSavingStatusLabel);
    }
    ui.RunSummaryPanel->setGeometry(left, top, width, std::max(0, table.bottom() + 1 - top));
    // Side by side once the width holds the figures and the smallest plot, so that a wide page
    // gives the plot its whole height.
    ui.RunSummaryLayout->setDirection(QBoxLayout::LeftToRight);
    const int sideBySide = ui.RunSummaryLayout->minimumSize().width() +
                           ui.RunSummaryPanel->verticalScrollBar()->sizeHint().width();
    if (width < sideBySide) {
        ui.RunSummaryLayout->setDirection(QBoxLayout::TopToBottom);
    }
}

} // namespace kelvora
