#pragma once

#include <optional>

#include <xcb/xcb.h>

#include "clock/Clock.h"
#include "timing/EventStamp.h"

namespace kelvora {

// Whether the server's event time is our clock in whole milliseconds: the time of a property
// change on a window of our own, read between two readings of our clock. A few tries, so that
// one slow round trip does not decide.
bool ServerClockMatches(xcb_connection_t* connection, const Clock& clock);

// The same reading for the size of the offset: the tightest of the tries. None when the server
// did not answer.
std::optional<ServerTimeSample> SampleServerClock(xcb_connection_t* connection, const Clock& clock);

} // namespace kelvora
