#pragma once

#include <QDateTime>

#include "clock/CivilTime.h"

namespace kelvora {

// A moment of Qt's clock as the cores take it: its local date and time and its offset from UTC.
inline CivilTime CivilTimeOf(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    return {date.year(),
            date.month(),
            date.day(),
            clock.hour(),
            clock.minute(),
            clock.second(),
            time.offsetFromUtc() / 60};
}

} // namespace kelvora
