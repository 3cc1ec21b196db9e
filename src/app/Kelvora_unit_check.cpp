#include "app/Kelvora_unit.h"

#include <atomic>
#include <utility>

#include <QProgressDialog>
#include <QPushButton>

#include "app/TimingReportDialog.h"
#include "platform/PreciseTiming.h"

namespace {

// Between the memo's scroll bar and the page's bottom edge.
constexpr int CheckTimingButtonMargin = 24;

} // namespace

void TMainForm::CreateCheckTimingButton() {
    CheckTimingButton = new QPushButton(QStringLiteral("Check &timing"), TabItemAbout);
    CheckTimingButton->setObjectName(QStringLiteral("CheckTimingButton"));
    CheckTimingButton->adjustSize();
    connect(CheckTimingButton, &QPushButton::clicked, this, &TMainForm::CheckTimingButtonClick);
    TimingCheckReaders = [this] {
        // The platform's own answer, also when precise timing has not been switched on yet.
        const kelvora::PreciseTimingParts parts =
            preciseTiming ? preciseTiming->Parts()
                          : kelvora::PreciseTiming(clock, ExperimentScreenSurface()).Parts();
        return kelvora::SystemTimingReaders(windowHandle(), parts);
    };
    PlaceCheckTimingButton();
}

// Over the memo's lower right corner, where its short text leaves room.
void TMainForm::PlaceCheckTimingButton() {
    if (CheckTimingButton == nullptr) {
        return;
    }
    const QRect memo = AboutMemo->geometry();
    CheckTimingButton->move(memo.right() - CheckTimingButton->width() - CheckTimingButtonMargin,
                            memo.bottom() - CheckTimingButton->height() -
                                CheckTimingButtonMargin / 2);
    CheckTimingButton->raise();
}

void TMainForm::CheckTimingButtonClick() {
    const std::vector<kelvora::TimingReader> readers = TimingCheckReaders();
    QWidget* page = PageControl1->currentWidget();
    // The check reads the frames of the screen the experiment shows on.
    PageControl1->setCurrentWidget(TabItemExperiment);

    std::atomic<bool> cancelled{false};
    QProgressDialog progress(QStringLiteral("Checking timing..."), QStringLiteral("Cancel"), 0,
                             static_cast<int>(readers.size()), this);
    progress.setObjectName(QStringLiteral("TimingCheckProgress"));
    progress.setWindowTitle(QStringLiteral("Check timing"));
    // The window takes no presses meanwhile, so no run starts under the check.
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    connect(&progress, &QProgressDialog::canceled, this, [&cancelled] { cancelled = true; });
    progress.show();
    const std::optional<kelvora::TimingMeasurements> measurements = kelvora::RunTimingReaders(
        readers,
        [&progress](int index, const std::string& title) {
            progress.setValue(index);
            progress.setLabelText(QString::fromStdString(title) + QStringLiteral("..."));
        },
        cancelled);
    progress.hide();
    PageControl1->setCurrentWidget(page);
    if (!measurements) {
        return;
    }
    lastTimingReport = kelvora::AssessTiming(*measurements);
    auto* dialog = new TimingReportDialog(*lastTimingReport, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
