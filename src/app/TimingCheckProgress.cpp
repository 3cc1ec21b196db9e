/*
 * Wraps RunTimingReaders in a progress dialog: its callback moves the bar and names the current
 * reader, and the Cancel button sets the flag it is given. Flag and dialog are locals, so the
 * readers must be done with both when the call returns.
 */
#include "app/TimingCheckProgress.h"

#include <atomic>

#include <QProgressDialog>

namespace kelvora {

std::optional<TimingMeasurements>
RunTimingCheckWithProgress(QWidget* window, const std::vector<TimingReader>& readers) {
    std::atomic<bool> cancelled{false};
    QProgressDialog progress(QStringLiteral("Checking timing..."), QStringLiteral("Cancel"), 0,
                             static_cast<int>(readers.size()), window);
    progress.setObjectName(QStringLiteral("TimingCheckProgress"));
    progress.setWindowTitle(QStringLiteral("Check timing"));
    progress.setWindowModality(Qt::WindowModal);
    // Otherwise the dialog would reset and hide itself on reaching its maximum.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Qt would otherwise hold the dialog back for short jobs.
    progress.setMinimumDuration(0);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress,
                     [&cancelled] { cancelled = true; });
    progress.show();
    std::optional<TimingMeasurements> measurements = RunTimingReaders(
        readers,
        [&progress](int index, const std::string& title) {
            progress.setValue(index);
            progress.setLabelText(QString::fromStdString(title) + QStringLiteral("..."));
        },
        cancelled);
    progress.hide();
    return measurements;
}

} // namespace kelvora
