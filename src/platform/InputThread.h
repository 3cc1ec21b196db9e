#pragma once

#include <chrono>
#include <optional>

#include "platform/MotionArrivalSource.h"
#include "timing/InputThreadPriority.h"
#include "timing/RawButtonLog.h"

class QWindow;

namespace kelvora {

// A thread of the program's own that stamps the display server's button events as they arrive,
// and where it can, the pointer's motion while the timing check asks.
class InputThread : public MotionArrivalSource {
public:
    ~InputThread() override = default;

    // The window whose button events are stamped is shown.
    virtual void AttachWindow(QWindow* /*window*/) {}
    // When the raw event of this button event, as the toolkit hands it on, arrived; taken once.
    virtual std::optional<std::chrono::nanoseconds> TakeArrival(const ButtonEventKey& key) = 0;
    virtual InputThreadPriority Priority() const = 0;
};

} // namespace kelvora
