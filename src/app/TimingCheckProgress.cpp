#include "app/TimingCheckProgress.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QTimer>

namespace kelvora {

namespace {

// The window manager draws the window's icon and its buttons beside the title, each about a
// line high, with room between them.
constexpr int TitleBarLinesBesideTitle = 10;

// How wide the title bar must be for the title whole, as the window manager shows it: with the
// program's name, in a bold face.
int TitleBarWidth(const QWidget& dialog) {
    QString title = dialog.windowTitle();
    if (!QGuiApplication::applicationDisplayName().isEmpty()) {
        title += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    }
    QFont bold = dialog.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    return metrics.horizontalAdvance(title) + TitleBarLinesBesideTitle * metrics.height();
}

// As wide as its title and the longest reading's text need, and of that size throughout: it
// does not jump as the readings change, and the window manager adds no resize handle.
void FixSizeForEveryReading(QProgressDialog& progress, const std::vector<TimingReader>& readers) {
    const QString first = progress.labelText();
    QSize size = progress.sizeHint();
    for (const TimingReader& reader : readers) {
        progress.setLabelText(QString::fromStdString(ProgressText(reader, {})));
        size = size.expandedTo(progress.sizeHint());
    }
    progress.setLabelText(first);
    size.setWidth(std::max(size.width(), TitleBarWidth(progress)));
    progress.setFixedSize(size);
}

} // namespace

std::optional<TimingMeasurements>
RunTimingCheckWithProgress(QWidget* window, const std::vector<TimingReader>& readers) {
    std::atomic<bool> cancelled{false};
    QProgressDialog progress(QStringLiteral("Checking timing..."), QStringLiteral("Cancel"), 0,
                             static_cast<int>(readers.size()), window);
    progress.setObjectName(QStringLiteral("TimingCheckProgress"));
    progress.setWindowTitle(QStringLiteral("Check timing"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    FixSizeForEveryReading(progress, readers);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress,
                     [&cancelled] { cancelled = true; });
    // A reader that asks the person to do something counts its time down.
    const TimingReader* current = nullptr;
    QElapsedTimer sinceStart;
    QTimer countdown;
    countdown.setInterval(100);
    const auto showReading = [&] {
        progress.setLabelText(QString::fromStdString(
            ProgressText(*current, std::chrono::nanoseconds(sinceStart.nsecsElapsed()))));
    };
    QObject::connect(&countdown, &QTimer::timeout, &progress, showReading);
    progress.show();
    std::optional<TimingMeasurements> measurements = RunTimingReaders(
        readers,
        [&](int index, const TimingReader& reader) {
            current = &reader;
            sinceStart.start();
            progress.setValue(index);
            showReading();
            if (reader.Countdown > std::chrono::seconds::zero()) {
                countdown.start();
            } else {
                countdown.stop();
            }
        },
        cancelled);
    countdown.stop();
    progress.hide();
    return measurements;
}

} // namespace kelvora
