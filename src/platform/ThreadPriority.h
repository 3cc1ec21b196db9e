#pragma once

#include <pthread.h>
#include <sys/types.h>

#include "timing/InputThreadPriority.h"

namespace kelvora {

// Asks for realtime scheduling of a thread the way a desktop program may: from RealtimeKit, else
// within the user's own limits, else a raised nice value; says what it got.
InputThreadPriority RaiseThreadPriority(pthread_t thread, pid_t threadId);

} // namespace kelvora
