/*
 * Runs two optional callbacks around each event delivery; a handler that dispatches further events
 * re-enters notify, so their callbacks run between the outer pair.
 */
#include "StormApplication.h"

StormApplication::StormApplication(int& argc, char** argv) : QApplication(argc, argv) {}

StormApplication& StormApplication::Instance() {
    return *static_cast<StormApplication*>(QCoreApplication::instance());
}

bool StormApplication::notify(QObject* receiver, QEvent* event) {
    if (EventStarts) {
        EventStarts(receiver, event);
    }
    const bool handled = QApplication::notify(receiver, event);
    if (EventEnds) {
        EventEnds(receiver, event);
    }
    return handled;
}
