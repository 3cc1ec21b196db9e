/*
 * Builds the list of readings for the timing check and runs them in turn, each filling its own
 * part of one TimingMeasurements. SystemTimingReaders chooses the readers by platform and build
 * flags; RunTimingReaders later calls them, either on the calling thread or on a worker while an
 * event loop turns on the calling thread. The order of the list counts, as the session is
 * classified from the X server facts that an earlier reader left. ReadDisplayFacts does without
 * the list and fills only the display's part at once.
 */
#include "platform/check/TimingReaders.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "platform/DisplayPlatform.h"
#include "platform/check/SystemReaders.h"
#include "timing/check/TimingFacts.h"
#ifdef KELVORA_WINDOWS_READERS
#include "platform/windows/WineVersion.h"
#endif
#ifdef KELVORA_X11_PRESENT
#include "platform/check/x11/X11Readers.h"
#endif
#ifdef KELVORA_WAYLAND_PRESENTATION
#include <qpa/qplatformnativeinterface.h>

#include "platform/check/wayland/WaylandReaders.h"
#endif

namespace kelvora {

namespace {

using namespace std::chrono_literals;

// At 60 Hz 150 frames take 2.5 s, so the count ends the reading; below about 43 Hz (150 frames in
// 3.5 s) the time limit comes first.
constexpr int FramesToRead = 150;
constexpr auto FrameReadLimit = 3500ms;
constexpr auto BusyReadDuration = 2s;
constexpr int TimerTicks = 100;
constexpr auto TimerInterval = 20ms;

// The ticks of a 20 ms timer on this thread, each as late as it came after the one before.
std::vector<std::chrono::nanoseconds> TimerLateness(const std::atomic<bool>& cancelled) {
    std::vector<std::chrono::nanoseconds> lateness;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(TimerInterval);
    QElapsedTimer elapsed;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        const std::chrono::nanoseconds interval(elapsed.nsecsElapsed());
        elapsed.start();
        // An interval of 23 ms counts as 3 ms late. One of 18 ms, as after a late tick, counts as
        // 0 and not as a negative lateness.
        lateness.push_back(std::max(interval - TimerInterval, std::chrono::nanoseconds(0)));
        if (static_cast<int>(lateness.size()) >= TimerTicks || cancelled.load()) {
            loop.quit();
        }
    });
    // A cancel comes through the event loop too; look for it between ticks.
    QTimer cancelWatch;
    QObject::connect(&cancelWatch, &QTimer::timeout, &loop, [&] {
        if (cancelled.load()) {
            loop.quit();
        }
    });
    cancelWatch.start(50);
    // The first tick has none before it and is measured from here, so the clock must run before
    // the timer starts.
    elapsed.start();
    timer.start();
    loop.exec();
    // Holds 100 entries after a full run, about 2 s, and fewer or none after a cancel.
    return lateness;
}

// Reads the window's own screen, or the primary one when there is no window; with no screen at all
// the claimed rate is left as it was. m.XServer must be filled before the call wherever there is
// an X server, because the session is judged from it.
void ReadScreens(TimingMeasurements& m, QWindow* window, bool x11) {
    QScreen* screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        m.ClaimedRefreshHz = screen->refreshRate();
    }
    if (window != nullptr) {
        m.DevicePixelRatio = window->devicePixelRatio();
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    m.ScreenCount = static_cast<int>(screens.size());
    std::vector<std::string> outputNames;
    for (const QScreen* each : screens) {
        outputNames.push_back(each->name().toStdString());
    }
    // Without server facts the third argument is false, so a server that could not be read does
    // not count as naming itself XWayland.
    m.Session = ClassifySession(QGuiApplication::platformName().toStdString(),
                                !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && x11,
                                m.XServer && NamesItselfXWayland(*m.XServer), outputNames);
}

} // namespace

TimingMeasurements ReadDisplayFacts(QWindow* window) {
    TimingMeasurements m;
#ifdef KELVORA_X11_PRESENT
    if (OnX11Platform()) {
        m.CompositorRunning = ReadCompositorRunning();
        m.XServer = ReadXServerFacts();
    }
#endif
    // A Wayland display server is itself the compositor.
    if (OnWaylandPlatform()) {
        m.CompositorRunning = true;
    }
    ReadScreens(m, window, OnX11Platform());
    return m;
}

// Nothing is measured here, as each reading waits in its Read function. The screen reader keeps
// the bare window pointer, so a window that is given must outlive the run; null is allowed.
std::vector<TimingReader> SystemTimingReaders(QWindow* window, PreciseTimingParts preciseTiming) {
    std::vector<TimingReader> readers;
    const bool x11 = OnX11Platform();
#ifdef KELVORA_X11_PRESENT
    if (x11) {
        readers.push_back({"Reading the display's frames", true,
                           [](TimingMeasurements& m, const std::atomic<bool>& cancelled) {
                               // When there is no reading, both fields stay as they were.
                               if (auto reading =
                                       ReadX11Frames(FramesToRead, FrameReadLimit, cancelled)) {
                                   m.Frames = std::move(reading->Frames);
                                   m.FullScreenPresent = reading->FullScreenPresent;
                               }
                           }});
        readers.push_back(
            {"Asking the X server", true, [](TimingMeasurements& m, const std::atomic<bool>&) {
                 m.CompositorRunning = ReadCompositorRunning();
                 m.XServer = ReadXServerFacts();
                 m.ServerTime = ReadServerTime();
             }});
    }
#endif
#ifdef KELVORA_WAYLAND_PRESENTATION
    const bool wayland = OnWaylandPlatform();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (wayland && native != nullptr) {
        auto* display = static_cast<wl_display*>(
            native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
        // A window without a platform handle has no surface to ask for. The reader is added all
        // the same and passes the null on, since the compositor can be asked for its name and
        // clock without one.
        auto* surface = window != nullptr && window->handle() != nullptr
                            ? static_cast<wl_surface*>(native->nativeResourceForWindow(
                                  QByteArrayLiteral("surface"), window))
                            : nullptr;
        if (display != nullptr) {
            readers.push_back(
                {"Asking the Wayland compositor", true,
                 [display, surface](TimingMeasurements& m, const std::atomic<bool>& cancelled) {
                     WaylandReading reading = ReadWaylandCompositor(display, surface, FramesToRead,
                                                                    FrameReadLimit, cancelled);
                     m.Compositor = std::move(reading.Compositor);
                     m.Frames = std::move(reading.Frames);
                 }});
        }
    }
    // An X11 program in a session that also names a Wayland display: only the compositor's facts
    // are taken here, so the frames from the X11 reader are not replaced.
    if (x11 && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        readers.push_back({"Asking the Wayland compositor", true,
                           [](TimingMeasurements& m, const std::atomic<bool>&) {
                               m.Compositor = ReadXWaylandCompositor();
                           }});
    }
#endif
    // Runs on the calling thread because Qt's screens and windows belong to the GUI thread. It has
    // to stay behind the X server reader, whose facts ReadScreens uses.
    readers.push_back({"Looking at the screens", false,
                       [window, x11](TimingMeasurements& m, const std::atomic<bool>&) {
                           ReadScreens(m, window, x11);
                       }});
    readers.push_back(
        {"Reading the clock", true, [](TimingMeasurements& m, const std::atomic<bool>& cancelled) {
             m.ClockResolution = MonotonicClockResolution();
             const BusyReadGaps gaps = ReadClockGaps(BusyReadDuration, cancelled);
             // A busy read cut short by a cancel covers less than the 2 s, and its gaps are
             // dropped so that they do not pass for a full reading.
             if (gaps.Duration >= BusyReadDuration) {
                 m.ClockGaps = gaps;
             }
         }});
    // Must stay off the worker, as it is the calling thread's event loop whose timer is being
    // judged.
    readers.push_back({"Timing the 20 ms timer", false,
                       [](TimingMeasurements& m, const std::atomic<bool>& cancelled) {
                           m.TimerLateness = TimerLateness(cancelled);
                       }});
    readers.push_back({"Looking at the machine", true,
                       [preciseTiming](TimingMeasurements& m, const std::atomic<bool>&) {
                           m.VirtualMachine = ReadVirtualMachineFacts(
                               "/proc/cpuinfo", "/sys/class/dmi/id/product_name");
                           m.CpuGovernors = ReadCpuGovernors("/sys/devices/system/cpu");
#ifdef KELVORA_WINDOWS_READERS
                           m.WineVersion = ReadWineVersion();
#endif
                           m.PreciseTiming = preciseTiming;
                       }});
    return readers;
}

std::optional<TimingMeasurements>
RunTimingReaders(const std::vector<TimingReader>& readers,
                 const std::function<void(int index, const std::string& title)>& progress,
                 const std::atomic<bool>& cancelled) {
    TimingMeasurements measurements;
    for (std::size_t i = 0; i < readers.size() && !cancelled.load(); ++i) {
        const TimingReader& reader = readers[i];
        progress(static_cast<int>(i), reader.Title);
        // Let the progress show before a reader that holds this thread.
        QCoreApplication::processEvents();
        if (!reader.OnWorkerThread) {
            // Holds this thread until it returns; events are handled meanwhile only if the reader
            // turns a loop itself, as TimerLateness does.
            reader.Read(measurements, cancelled);
            continue;
        }
        QEventLoop loop;
        std::thread worker([&] {
            reader.Read(measurements, cancelled);
            // Queued, because a fast reader may finish before loop.exec() begins. A direct quit
            // would then be lost and the loop would turn for ever, while a queued one waits for
            // the loop to pick it up.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        // The worker uses the loop and the measurements by reference, so it must have ended before
        // the loop is destroyed and before the next reader writes. A cancel does not end the wait;
        // the reader has to notice it and return.
        worker.join();
    }
    // A cancel during the last reader also discards everything read so far. An empty list without
    // a cancel gives measurements with their default values.
    if (cancelled.load()) {
        return std::nullopt;
    }
    return measurements;
}

} // namespace kelvora
