#include "platform/windows/RawInputThread.h"

#include <utility>

#include "platform/windows/RaisedThreadPriority.h"
#include "timing/MessageTimeArrival.h"
#include "timing/RawInputButtons.h"

namespace kelvora {

namespace {

constexpr wchar_t WindowClassName[] = L"KelvoraRawInput";
// The generic desktop controls' page and its mouse.
constexpr USHORT GenericDesktopPage = 0x01;
constexpr USHORT MouseUsage = 0x02;

HWND CreateMessageWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = WindowClassName;
    // A second thread of the same program finds the class already there.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return nullptr;
    }
    return CreateWindowExW(0, WindowClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
}

// The raw input of every mouse, delivered to the window even while another has the focus.
bool RegisterMouse(HWND window) {
    const RAWINPUTDEVICE mouse{GenericDesktopPage, MouseUsage, RIDEV_INPUTSINK, window};
    return RegisterRawInputDevices(&mouse, 1, sizeof mouse) != 0;
}

void UnregisterMouse() {
    const RAWINPUTDEVICE mouse{GenericDesktopPage, MouseUsage, RIDEV_REMOVE, nullptr};
    RegisterRawInputDevices(&mouse, 1, sizeof mouse);
}

} // namespace

std::unique_ptr<RawInputThread> RawInputThread::Start(const Clock& clock, bool underWine) {
    std::unique_ptr<RawInputThread> thread(new RawInputThread(clock));
    std::promise<std::optional<InputThreadPriority>> started;
    std::future<std::optional<InputThreadPriority>> reading = started.get_future();
    // The promise goes with the thread, so that it outlives the wait for its value.
    thread->thread_ =
        std::thread([self = thread.get(), underWine, started = std::move(started)]() mutable {
            self->Run(underWine, started);
        });
    const std::optional<InputThreadPriority> priority = reading.get();
    if (!priority) {
        return nullptr;
    }
    thread->priority_ = *priority;
    return thread;
}

// A thread that could not read has ended already, without a queue to post to.
RawInputThread::~RawInputThread() {
    if (threadId_ != 0) {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    }
    thread_.join();
}

std::optional<std::chrono::nanoseconds> RawInputThread::TakeArrival(const ButtonEventKey& key) {
    const std::optional<ServerMilliseconds> messageTime =
        messageTimes_.Take(key.Button, key.Transition);
    if (!messageTime) {
        return std::nullopt;
    }
    return log_.Take({key.Button, key.Transition, *messageTime});
}

void RawInputThread::Run(bool underWine,
                         std::promise<std::optional<InputThreadPriority>>& started) {
    const RaisedThreadPriority raised(underWine);
    HWND window = CreateMessageWindow();
    if (window == nullptr || !RegisterMouse(window)) {
        if (window != nullptr) {
            DestroyWindow(window);
        }
        started.set_value(std::nullopt);
        return;
    }
    // The queue exists once the window does, so the stop message cannot be lost from here on.
    threadId_ = GetCurrentThreadId();
    started.set_value(raised.Granted());
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_INPUT) {
            // Every report this message carries came in before this moment.
            const std::chrono::nanoseconds arrival = clock_.Now();
            LogRawInput(message, arrival, GetTickCount());
        }
        // The window's procedure frees the report's buffer.
        DispatchMessageW(&message);
    }
    UnregisterMouse();
    DestroyWindow(window);
}

void RawInputThread::LogRawInput(const MSG& message, std::chrono::nanoseconds arrival,
                                 DWORD tickAtArrival) {
    if (!ReadWithinMessageTick(message.time, tickAtArrival)) {
        return;
    }
    RAWINPUT input{};
    UINT size = sizeof input;
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(message.lParam), RID_INPUT, &input, &size,
                        sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1) ||
        input.header.dwType != RIM_TYPEMOUSE) {
        return;
    }
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    for (const ButtonEventKey& key :
         RawButtonEvents(input.data.mouse.usButtonFlags, swapped, message.time)) {
        log_.Add({key, arrival});
    }
}

} // namespace kelvora
