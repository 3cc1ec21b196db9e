#include "app/DataPage.h"

#include <algorithm>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTimer>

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
    setupUi(this);
    // The side of the page follows the table and the buttons wherever the fitter put them.
    connect(new TextFittedPage(
                *this, {CopyStatusLabel, DataToolsPanel, RunsSavingStatusLabel, RunSummaryPanel}),
            &TextFittedPage::Fitted, this, &DataPage::LayOut);
    DataStringGrid->setModel(&session.TableModel());
    for (int column = 0; column < ResultsTable::ColumnCount; ++column) {
        DataStringGrid->setColumnWidth(column, ResultsTable::ColumnWidths[column]);
    }
    RunsSavingStatusLabel->hide();
    copyStatusTimer->setObjectName(QStringLiteral("CopyStatusTimer"));
    copyStatusTimer->setSingleShot(true);
    copyStatusTimer->setInterval(CopyStatusShownMs);
    connect(copyStatusTimer, &QTimer::timeout, this, [this] {
        CopyStatusLabel->hide();
        LayOut();
    });
    connect(ClearDataTableButton, &QPushButton::clicked, &session, &RunSession::RearmRun);
    connect(CopyDataToClipboardButton, &QPushButton::clicked, this, &DataPage::CopyDataToClipboard);
    connect(CopySummaryButton, &QPushButton::clicked, this, &DataPage::CopySummary);
    connect(OpenRunsFolderButton, &QPushButton::clicked, this, &DataPage::OpenRunsFolder);
    connect(ParticipantEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { session.FileChoices().Participant = text; });
    connect(&session, &RunSession::RunChanged, this, &DataPage::RunChanged);
    connect(&session, &RunSession::RunsSavingFailed, this, &DataPage::ShowRunsSavingFailure);
    connect(&session, &RunSession::RunFileEnded, this, &DataPage::HideRunsSavingStatus);
}

void DataPage::ApplyLayout(const ExperimentLayout& layout) {
    DataStringGrid->resize(DataStringGrid->width(), layout.DataStringGridHeight);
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

void DataPage::ShowCopyStatus(std::int32_t copiedRows) {
    CopyStatusLabel->setText(FromUtf8(CopiedRowsSentence(copiedRows)));
    CopyStatusLabel->show();
    LayOut();
    copyStatusTimer->start();
}

void DataPage::CopySummary() {
    const std::string text = SummaryText(BuildSummaryRows(
        session.Statistics(), session.DecimalSeparatorText(), MissingFigureCopied));
    QGuiApplication::clipboard()->setText(FromUtf8(text));
}

void DataPage::OpenRunsFolder() {
    const QString folder = session.FileChoices().Folder;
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
    RunStatisticsView->ShowRows(
        BuildSummaryRows(session.Statistics(), session.DecimalSeparatorText(), MissingFigureShown));
    RunPlotView->ShowRun(session.Statistics());
    runSummaryShown = true;
    // The figures' width decides whether the plot goes beside them; the scroll area takes the
    // new figures in now rather than showing them cut until a later turn of the event loop.
    LayOut();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void DataPage::ShowRunsSavingFailure(const QString& reason) {
    RunsSavingStatusLabel->setText(QStringLiteral("Results are not being saved: ") + reason);
    RunsSavingStatusLabel->show();
    LayOut();
}

void DataPage::HideRunsSavingStatus() {
    RunsSavingStatusLabel->hide();
    LayOut();
}

// Beside the table, from the top: the participant field with its buttons (in a row while they
// fit, else stacked), the status lines that are shown, then the figures and the plot, which
// scroll when the rest of the space is too small for them. The copy's status prefers one line
// beside its button, where it does not push the plot about.
void DataPage::LayOut() {
    const QRect table = DataStringGrid->geometry();
    const int left = table.right() + 1 + DataPageMargin;
    const int right = width() - DataPageMargin;
    const int width = std::max(0, right - left);
    int top = table.top();
    DataToolsLayout->setDirection(QBoxLayout::LeftToRight);
    if (DataToolsPanel->sizeHint().width() > width) {
        DataToolsLayout->setDirection(QBoxLayout::TopToBottom);
    }
    const QSize tools = DataToolsPanel->sizeHint();
    DataToolsPanel->setGeometry(left, top, std::max(tools.width(), width), tools.height());
    top += tools.height() + DataPageMargin;
    const auto placeStatus = [&](QLabel* status) {
        const int height = status->heightForWidth(width);
        status->setGeometry(left, top, width, height);
        top += height + DataPageMargin;
    };
    if (!CopyStatusLabel->isHidden()) {
        const QRect button = CopyDataToClipboardButton->geometry();
        const QMargins margins = CopyStatusLabel->contentsMargins();
        const int oneLine =
            CopyStatusLabel->fontMetrics().horizontalAdvance(CopyStatusLabel->text()) +
            margins.left() + margins.right() + 1;
        const int besideButton = button.right() + 1 + CopyStatusGap;
        if (besideButton + oneLine <= right &&
            CopyStatusLabel->heightForWidth(oneLine) <= button.height()) {
            CopyStatusLabel->setGeometry(besideButton, button.top(), oneLine, button.height());
        } else {
            placeStatus(CopyStatusLabel);
        }
    }
    if (!RunsSavingStatusLabel->isHidden()) {
        placeStatus(RunsSavingStatusLabel);
    }
    RunSummaryPanel->setGeometry(left, top, width, std::max(0, table.bottom() + 1 - top));
    // Side by side once the width holds the figures and the smallest plot, so that a wide page
    // gives the plot its whole height.
    RunSummaryLayout->setDirection(QBoxLayout::LeftToRight);
    const int sideBySide = RunSummaryLayout->minimumSize().width() +
                           RunSummaryPanel->verticalScrollBar()->sizeHint().width();
    if (width < sideBySide) {
        RunSummaryLayout->setDirection(QBoxLayout::TopToBottom);
    }
}

} // namespace kelvora
