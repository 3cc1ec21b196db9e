#pragma once

#include <optional>

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWindow>

#include "timing/PendingMessageTimes.h"

namespace kelvora {

// Keeps the time of each button message of one window as the event loop dispatches it, the
// only moment Windows tells it (GetMessageTime): Qt's mouse events carry a clock of Qt's own.
class MouseMessageTimes final : public QAbstractNativeEventFilter {
public:
    MouseMessageTimes();
    ~MouseMessageTimes() override;
    MouseMessageTimes(const MouseMessageTimes&) = delete;
    MouseMessageTimes& operator=(const MouseMessageTimes&) = delete;

    void AttachWindow(QWindow* window) { window_ = window; }
    // The message time of the event Qt hands on now, taken once.
    std::optional<ServerMilliseconds> Take(std::uint8_t button, ButtonTransition transition) {
        return pending_.Take(button, transition);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Messages to other windows, a dialog's, are no events of this one.
    QPointer<QWindow> window_;
    PendingMessageTimes pending_;
};

} // namespace kelvora
