#include "app/TimingCheckProgress.h"

#include <algorithm>
#include <atomic>

#include <QGuiApplication>
#include <QProgressDialog>

namespace kelvora {

namespace {

// The window manager draws the window's icon and its buttons beside the title, each about a
// line high, with room between them.
constexpr int TitleBarLinesBesideTitle = 10;

QString ReadingText(const std::string& title) {
    return QString::fromStdString(title) + QStringLiteral("...");
}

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
        progress.setLabelText(ReadingText(reader.Title));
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
    progress.show();
    std::optional<TimingMeasurements> measurements = RunTimingReaders(
        readers,
        [&progress](int index, const std::string& title) {
            progress.setValue(index);
            progress.setLabelText(ReadingText(title));
        },
        cancelled);
    progress.hide();
    return measurements;
}

} // namespace kelvora
