// What the Data page shows of a run besides its table: figures, plot, participant, runs folder.
#include "app/Kelvora_unit.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include "results/SummaryText.h"

namespace {

// On screen a figure the run cannot give yet reads as a dash; on the clipboard it is an empty
// cell, which a spreadsheet does not take for text.
constexpr std::string_view MissingFigureShown = "\u2013";
constexpr std::string_view MissingFigureCopied = "";

// Statistics and plot sit side by side once the page is wide enough for both.
constexpr int SideBySideWidth = 720;
constexpr int DataPageMargin = 8;

} // namespace

void TMainForm::CopySummaryButtonClick() {
    const std::string text = kelvora::SummaryText(
        kelvora::BuildSummaryRows(runStatistics, decimalSeparator, MissingFigureCopied));
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QString TMainForm::RunsFolder() const {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/Orvantis/Kelvora/runs"));
}

void TMainForm::OpenRunsFolderButtonClick() {
    const QString folder = RunsFolder();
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

// The table keeps its place; the participant field and its buttons follow the two buttons on
// the top row while they fit there, else they head the space beside the table, stacked if need
// be. The figures and the plot fill the rest of that space, which scrolls when it is too small
// for them.
void TMainForm::LayOutDataPage() {
    const QRect table = DataStringGrid->geometry();
    const QRect lastButton = CopyDataToClipboardButton->geometry();
    const int left = table.right() + 1 + DataPageMargin;
    const int right = TabItemData->width() - DataPageMargin;
    const int afterButtons = lastButton.right() + 1 + DataPageMargin;
    int top = table.top();
    DataToolsLayout->setDirection(QBoxLayout::LeftToRight);
    QSize tools = DataToolsPanel->sizeHint();
    if (afterButtons + tools.width() <= right) {
        DataToolsPanel->setGeometry(afterButtons, lastButton.top(), tools.width(),
                                    std::max(tools.height(), lastButton.height()));
    } else {
        if (left + tools.width() > right) {
            DataToolsLayout->setDirection(QBoxLayout::TopToBottom);
            tools = DataToolsPanel->sizeHint();
        }
        DataToolsPanel->setGeometry(left, top, std::max(tools.width(), right - left),
                                    tools.height());
        top += tools.height() + DataPageMargin;
    }
    RunSummaryPanel->setGeometry(left, top, std::max(0, right - left),
                                 std::max(0, table.bottom() + 1 - top));
    RunSummaryLayout->setDirection(RunSummaryPanel->width() >= SideBySideWidth
                                       ? QBoxLayout::LeftToRight
                                       : QBoxLayout::TopToBottom);
}
