#include "app/Kelvora_unit.h"

#include <atomic>
#include <utility>

#include <QProgressDialog>
#include <QPushButton>

#include "app/TimingReportDialog.h"
#include "app/widgets/TextFittedPage.h"
#include "platform/PreciseTiming.h"

// Designed without a size at the page's top left: the fitter gives it the size of its caption,
// and the memo, in whatever size the window gives it, pushes it down to just below the text.
void TMainForm::CreateCheckTimingButton() {
    CheckTimingButton = new QPushButton(QStringLiteral("Check &timing"), TabItemAbout);
    CheckTimingButton->setObjectName(QStringLiteral("CheckTimingButton"));
    CheckTimingButton->setGeometry(0, 0, 0, 0);
    connect(CheckTimingButton, &QPushButton::clicked, this, &TMainForm::CheckTimingButtonClick);
    TimingCheckReaders = [this] {
        // The platform's own answer, also when precise timing has not been switched on yet.
        const kelvora::PreciseTimingParts parts =
            preciseTiming
                ? preciseTiming->Parts()
                : kelvora::PreciseTiming(clock, ExperimentScreenSurface(), nullptr).Parts();
        return kelvora::SystemTimingReaders(windowHandle(), parts);
    };
    aboutPageFit = new kelvora::TextFittedPage(*TabItemAbout);
}

// The memo is sized with the window, which no layout request tells the page.
void TMainForm::FitAboutPage() {
    if (aboutPageFit != nullptr) {
        aboutPageFit->Fit();
    }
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
