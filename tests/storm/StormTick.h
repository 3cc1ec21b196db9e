#pragma once

#include <QEvent>
#include <QObject>
#include <QTimerEvent>

// A tick of Timer1 sent by the storm, which steps the clock for it.
class StormTick : public QTimerEvent {
public:
    using QTimerEvent::QTimerEvent;
};

// The storm's ticks are the only ones Timer1 gets: the real 20 ms period would add ticks that the
// seed does not decide, and a failing seed would not replay.
class RealTicksDropped : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && dynamic_cast<StormTick*>(event) == nullptr) {
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
