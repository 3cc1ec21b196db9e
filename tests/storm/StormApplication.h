#pragma once

#include <functional>

#include <QApplication>

// The application object of the storm: it lets a test see every event from its start to its
// end, the ones handled nested inside another handler included.
class StormApplication : public QApplication {
public:
    StormApplication(int& argc, char** argv);

    static StormApplication& Instance();

    bool notify(QObject* receiver, QEvent* event) override;

    std::function<void(QObject* receiver, QEvent* event)> EventStarts;
    std::function<void(QObject* receiver, QEvent* event)> EventEnds;
};
