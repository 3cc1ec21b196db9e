#include <QApplication>

#include "ApplicationIcon.h"
#include "app/CloseOnTerminationSignals.h"
#include "app/MainWindow.h"
#include "app/Prompts.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvora"));
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.orvantis.Kelvora"));
    QApplication::setWindowIcon(kelvora::ApplicationIcon());
    kelvora::DialogPrompts prompts;
    kelvora::MainWindow window(prompts);
    window.ShowCentredMaximised();
    // Only now: the close a signal makes must come from within the event loop, which alone can
    // end on it.
    const kelvora::CloseOnTerminationSignals closeOnSignals(window);
    return QApplication::exec();
}
