#include <QApplication>

#include "ApplicationIcon.h"
#include "app/AfterFirstPaint.h"
#include "app/CloseOnTerminationSignals.h"
#include "app/MainWindow.h"
#include "app/Prompts.h"
#include "platform/FineTimerPeriod.h"
#include "platform/WindowColormap.h"
#include "settings/SettingsLocation.h"

int main(int argc, char* argv[]) {
    // For the program's whole life: the 20 ms tick, the waits and the input thread's wake-ups.
    const kelvora::FineTimerPeriod fineTimer;
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvora"));
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("example.orvantis.Kelvora"));
    // The menu bar stays empty: asking the session bus for a desktop menu service would cost a
    // bus connection at every start, and a bus launch where the session has none.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Before the first window, so that none escapes it.
    kelvora::ShareTheScreenColormap(application);
    kelvora::DialogPrompts prompts;
    kelvora::MainWindow window(prompts, kelvora::LocateSettings().IniFilePath);
    window.ShowCentredMaximised();
    // Decoding every size of the icon and handing them to the window system need not delay the
    // first picture.
    kelvora::AfterFirstPaint(window,
                             [] { QApplication::setWindowIcon(kelvora::ApplicationIcon()); });
    // Only now: the close a signal makes must come from within the event loop, which alone can
    // end on it.
    const kelvora::CloseOnTerminationSignals closeOnSignals(window);
    return QApplication::exec();
}
