#include <QApplication>
#include <QIcon>

#include "app/Kelvora_unit.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvora"));
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    TMainForm window;
    window.FormShow();
    return QApplication::exec();
}
