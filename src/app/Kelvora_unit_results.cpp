// What the Data page shows of a run besides its table: figures, plot, participant, runs folder.
#include "app/Kelvora_unit.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include "results/SummaryText.h"

namespace {

// On screen a figure the run cannot give yet reads as a dash; on the clipboard it is an empty
// cell, which a spreadsheet does not take for text.
constexpr std::string_view MissingFigureShown = "\u2013";
constexpr std::string_view MissingFigureCopied = "";

// Statistics and plot sit side by side once the page is wide enough for both.
constexpr int SideBySideWidth = 720;
constexpr int DataPageMargin = 8;
constexpr int CopyStatusGap = 16;

} // namespace

void TMainForm::CopySummaryButtonClick() {
    const std::string text = kelvora::SummaryText(
        kelvora::BuildSummaryRows(runStatistics, decimalSeparator, MissingFigureCopied));
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TMainForm::OpenRunsFolderButtonClick() {
    const QString folder = RunsFolderInForce();
    // A file manager cannot open a folder that is not there yet.
    QDir().mkpath(folder);
    OpenUrl(QUrl::fromLocalFile(folder));
}

void TMainForm::EarlyReleaseRejected() {
    runStatistics.CountEarlyRelease();
    ShowRunSummary();
}

// Redrawing the figures and the plot takes milliseconds, too long between two trials: a hidden
// Data page catches up when it is shown.
void TMainForm::ShowRunSummary() {
    runSummaryShown = false;
    if (PageControl1->currentWidget() == TabItemData) {
        TabItemDataShow();
    }
}

void TMainForm::TabItemDataShow() {
    if (runSummaryShown) {
        return;
    }
    RunStatisticsView->ShowRows(
        kelvora::BuildSummaryRows(runStatistics, decimalSeparator, MissingFigureShown));
    RunPlotView->ShowRun(runStatistics);
    runSummaryShown = true;
}

// Beside the table, from the top: the participant field with its buttons (in a row while they
// fit, else stacked), the status lines that are shown, then the figures and the plot, which
// scroll when the rest of the space is too small for them. The copy's status prefers one line
// beside its button, where it does not push the plot about.
void TMainForm::LayOutDataPage() {
    const QRect table = DataStringGrid->geometry();
    const int left = table.right() + 1 + DataPageMargin;
    const int right = TabItemData->width() - DataPageMargin;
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
    RunSummaryLayout->setDirection(width >= SideBySideWidth ? QBoxLayout::LeftToRight
                                                            : QBoxLayout::TopToBottom);
}
