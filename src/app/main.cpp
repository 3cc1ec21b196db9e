#include <QApplication>
#include "app/CloseOnTerminationSignals.h"
#include "app/Kelvora_unit.h"
#include "ApplicationIcon.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvora"));
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.orvantis.Kelvora"));
    QApplication::setWindowIcon(kelvora::ApplicationIcon());
    TMainForm window;
    window.FormShow();
    // Only now: the close a signal makes must come from within the event loop, which alone can
    // end on it.
    const kelvora::CloseOnTerminationSignals closeOnSignals(window);
    return QApplication::exec();
}
