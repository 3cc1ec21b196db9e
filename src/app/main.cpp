#include <QApplication>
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
    return QApplication::exec();
}
