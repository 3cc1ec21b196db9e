#include "platform/windows/MouseMessageTimes.h"

#include <QCoreApplication>
#include <windows.h>

namespace kelvora {

MouseMessageTimes::MouseMessageTimes() {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

MouseMessageTimes::~MouseMessageTimes() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Both the event loop, with the message it took off the queue, and the window procedure, with
// one rebuilt without the time, pass the message here: the time is the thread's last message's.
bool MouseMessageTimes::nativeEventFilter(const QByteArray& eventType, void* message,
                                          qintptr* /*result*/) {
    // Asking a window without its native window (as after closing) for its id would make it anew.
    if (window_ == nullptr || window_->handle() == nullptr || eventType != "windows_generic_MSG") {
        return false;
    }
    const MSG& msg = *static_cast<const MSG*>(message);
    if (msg.hwnd == reinterpret_cast<HWND>(window_->winId())) {
        pending_.Record(msg.message, static_cast<ServerMilliseconds>(GetMessageTime()));
    }
    return false;
}

} // namespace kelvora
