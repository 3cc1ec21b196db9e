/*
 * Picks, at construction, the presenter and the sources of input times for the running display
 * platform, and records in parts_ what it got. Once AttachWindow has put an event filter on the
 * window, mouse button events are stamped there, and the stamp waits in inputStamp_ until
 * TakeInputStamp collects it. Flags set in the constructor choose between the message, compositor
 * and server ways of stamping; each drops to a coarser time when a finer one is absent or fails
 * its check.
 */
#include "platform/PreciseTiming.h"

#include <cstdint>
#include <ctime>
#include <utility>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include "platform/DisplayPlatform.h"
#include "platform/FallbackPresenter.h"
#include "timing/ArrivalCheck.h"
#include "timing/CompositorEventStamp.h"
#include "timing/EventStamp.h"
#include "timing/MessageTimeArrival.h"
#ifdef KELVORA_X11_PRESENT
#include "platform/x11/ServerClockProbe.h"
#include "platform/x11/X11PresentPresenter.h"
#include "platform/x11/X11RoundTrip.h"
#endif
#ifdef KELVORA_X11_INPUT_THREAD
#include "platform/x11/RawButtonThread.h"
#endif
#ifdef KELVORA_WINDOWS_TIMING
#include "platform/windows/CompositorTiming.h"
#include "platform/windows/DwmPresenter.h"
#include "platform/windows/RawInputThread.h"
#endif
#ifdef KELVORA_WAYLAND_PRESENTATION
#include <qpa/qplatformnativeinterface.h>

#include "platform/wayland/PointerTimestamps.h"
#include "platform/wayland/WaylandPresentationPresenter.h"
#endif

namespace kelvora {

namespace {

#if defined(KELVORA_X11_PRESENT) || defined(KELVORA_WAYLAND_PRESENTATION)
// Tests take the fallback on a server that has Present.
bool PresentHidden() {
    return qEnvironmentVariable("KELVORA_TEST_HIDE_PRESENT") == QLatin1String("1");
}
#endif

#ifdef KELVORA_X11_INPUT_THREAD
// Tests and the benchmark stamp from the server's time alone where raw events come.
bool InputThreadHidden() {
    return qEnvironmentVariable("KELVORA_TEST_HIDE_INPUT_THREAD") == QLatin1String("1");
}
#endif

// The display server's number of a button, as its events carry it; none for the buttons the
// trials do not use.
std::uint8_t ServerButtonNumber(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        return 0;
    }
}

// Wall-clock time, the second reading a compositor's nanosecond time is compared with.
std::chrono::nanoseconds RealtimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

bool IsMouseButtonEvent(const QEvent* event) {
    return event->type() == QEvent::MouseButtonPress ||
           event->type() == QEvent::MouseButtonRelease ||
           event->type() == QEvent::MouseButtonDblClick;
}

} // namespace

PreciseTiming::PreciseTiming(const Clock& clock, StimulusSurface surface, QObject* parent)
    : QObject(parent), clock_(clock), surface_(std::move(surface)) {
    // Does nothing where the platform sets no round trip, so the fallback presenter still gets a
    // function it can call.
    std::function<void()> roundTrip = [] {
    };
#ifdef KELVORA_X11_PRESENT
    if (OnX11Platform()) {
        roundTrip = ToolkitRoundTrip;
        if (XcbConnection connection = ConnectToDisplay()) {
            parts_.EventStamps = ServerClockMatches(connection.get(), clock_);
#ifdef KELVORA_X11_INPUT_THREAD
            // Arrivals are checked against the server's millisecond: no use without its clock.
            if (parts_.EventStamps && !InputThreadHidden()) {
                inputThread_ = RawButtonThread::Start(clock_);
            }
#endif
            if (!PresentHidden()) {
                // The connection is handed over here, so the clock comparison that borrows it has
                // to come first.
                presenter_ = X11PresentPresenter::Create(std::move(connection), clock_, surface_);
            }
        }
    }
#endif
#ifdef KELVORA_WINDOWS_TIMING
    // Message times are the tick count, not our clock: they tie a message to its raw report.
    if (OnWindowsPlatform()) {
        roundTrip = FlushComposition;
        const bool underWine = CompositorTimingIsMadeUp();
        inputThread_ = RawInputThread::Start(clock_, underWine);
        // StampMessageEvent uses the input thread without a null check, so this may be true only
        // when the thread started.
        messageStamps_ = inputThread_ != nullptr;
        parts_.FrameTimesMadeUp = underWine;
        // Made-up frame times are no basis for a frame presenter, so this case is left to the
        // fallback, with FlushComposition as its round trip.
        if (!underWine) {
            presenter_ = DwmPresenter::Create(clock_, surface_, this);
        }
    }
#endif
    // The toolkit passes on the compositor's pointer times, each checked against our clock.
    compositorStamps_ = OnWaylandPlatform();
    if (compositorStamps_) {
        parts_.EventStamps = true;
#ifdef KELVORA_WAYLAND_PRESENTATION
        // Either the interface or the display may be null; then no nanosecond times are bound and
        // stamping goes by the toolkit's milliseconds.
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        auto* display = native != nullptr
                            ? static_cast<wl_display*>(native->nativeResourceForIntegration(
                                  QByteArrayLiteral("wl_display")))
                            : nullptr;
        if (display != nullptr) {
            compositorTimes_ = PointerTimestamps::Bind(display);
        }
        parts_.CompositorNanoseconds = compositorTimes_ != nullptr;
        if (!PresentHidden()) {
            presenter_ = WaylandPresentationPresenter::Create(clock_, surface_);
        }
#endif
    }
    // Has to be read before the fallback is made below, or it would be true even without frame
    // reports.
    parts_.FrameOnset = presenter_ != nullptr;
    if (inputThread_) {
        parts_.InputThread = inputThread_->Priority();
    }
    // Covers both a platform without a frame presenter and a Create that returned none. From here
    // on presenter_ is never null, which Presenter, AttachWindow and SurfaceChanged rely on.
    if (!presenter_) {
        presenter_ =
            std::make_unique<FallbackPresenter>(clock_, surface_, std::move(roundTrip), this);
    }
}

PreciseTiming::~PreciseTiming() {
    if (window_ != nullptr) {
        window_->removeEventFilter(this);
    }
}

void PreciseTiming::AttachWindow(QWindow* window) {
    // The same window given again changes nothing, so the presenter and input thread are not
    // attached to it twice.
    if (window == nullptr || window == window_) {
        return;
    }
    if (window_ != nullptr) {
        window_->removeEventFilter(this);
    }
    window_ = window;
    window_->installEventFilter(this);
    if (inputThread_) {
        inputThread_->AttachWindow(window_);
    }
    presenter_->AttachWindow();
}

void PreciseTiming::SurfaceChanged() {
    presenter_->SurfaceChanged();
}

std::optional<ResponseStamp> PreciseTiming::TakeInputStamp() {
    // Leaves the member empty, so a second call for the same event gets nothing instead of an old
    // stamp.
    return std::exchange(inputStamp_, std::nullopt);
}

MotionArrivalSource* PreciseTiming::MotionArrivals() {
    // The input thread is asked first. Either pointer may be null, and a source that reads no
    // motion is passed over.
    for (MotionArrivalSource* source :
         {static_cast<MotionArrivalSource*>(inputThread_.get()),
          static_cast<MotionArrivalSource*>(compositorTimes_.get())}) {
        if (source != nullptr && source->ReadsMotion()) {
            return source;
        }
    }
    return nullptr;
}

// The window sees a mouse event before any widget does: the earliest reading of our clock.
bool PreciseTiming::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && IsMouseButtonEvent(event)) {
        // Read before any other work, so that looking up arrivals does not delay the reading.
        const std::chrono::nanoseconds handlerTime = clock_.Now();
        inputStamp_ = StampMouseEvent(*event, handlerTime);
    }
    // The event is only observed: the base filter returns false, so it still goes on to the
    // widgets.
    return QObject::eventFilter(watched, event);
}

ResponseStamp PreciseTiming::StampMouseEvent(const QEvent& event,
                                             std::chrono::nanoseconds handlerTime) {
    // The cast holds because eventFilter lets only mouse button events through to here.
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    // A double click counts as a press, which gives it the same key as the press it follows.
    const ButtonEventKey key{ServerButtonNumber(mouse.button()),
                             event.type() == QEvent::MouseButtonRelease ? ButtonTransition::Release
                                                                        : ButtonTransition::Press,
                             static_cast<ServerMilliseconds>(mouse.timestamp())};
    // The press has already taken its arrival, and that can be taken only once; a second lookup
    // would end in a coarser stamp for the same click. A double click whose key differs from the
    // last press is stamped on its own.
    if (event.type() == QEvent::MouseButtonDblClick && lastPress_ && lastPress_->first == key) {
        return lastPress_->second;
    }
    const ResponseStamp stamp = messageStamps_      ? StampMessageEvent(key, handlerTime)
                                : compositorStamps_ ? StampCompositorEvent(key, handlerTime)
                                                    : StampServerEvent(key, handlerTime);
    if (event.type() == QEvent::MouseButtonPress) {
        lastPress_.emplace(key, stamp);
    }
    return stamp;
}

ResponseStamp PreciseTiming::StampServerEvent(const ButtonEventKey& key,
                                              std::chrono::nanoseconds handlerTime) {
    // Without a match between the server's clock and ours, the event's millisecond cannot be
    // placed on our clock.
    if (!parts_.EventStamps) {
        return {handlerTime, ResponseStampSource::HandlerClock};
    }
    // With no thread, no recorded arrival or a failed check, the result is empty and the server's
    // millisecond is fused with the handler time instead.
    const std::optional<std::chrono::nanoseconds> arrival = CheckArrival(
        key.ServerTime, handlerTime, inputThread_ ? inputThread_->TakeArrival(key) : std::nullopt);
    return arrival ? ResponseStamp{*arrival, ResponseStampSource::InputThread}
                   : ResponseStamp{FuseEventStamp(key.ServerTime, handlerTime),
                                   ResponseStampSource::ServerTimeFused};
}

// Windows's message times are another clock: they only find the message's raw report.
ResponseStamp PreciseTiming::StampMessageEvent(const ButtonEventKey& key,
                                               std::chrono::nanoseconds handlerTime) {
    // There is no fused time to drop to here, as the key's time is not on our clock; without an
    // accepted arrival the handler time stands.
    const std::optional<std::chrono::nanoseconds> arrival =
        CheckMessageArrival(handlerTime, inputThread_->TakeArrival(key));
    return arrival ? ResponseStamp{*arrival, ResponseStampSource::InputThread}
                   : ResponseStamp{handlerTime, ResponseStampSource::HandlerClock};
}

// A compositor's times have no agreed base: each one is checked against our clock.
ResponseStamp PreciseTiming::StampCompositorEvent(const ButtonEventKey& key,
                                                  std::chrono::nanoseconds handlerTime) {
    if (compositorTimes_) {
        // The realtime clock is read close after the handler time, so the pair describes nearly
        // the same moment on both clocks.
        const HandlerClocks now{handlerTime, RealtimeNow()};
        if (const auto time = compositorTimes_->Take(key)) {
            // A nanosecond time that fits neither reading is dropped, and the event's millisecond
            // gets its own check below.
            if (const auto onOurClock = CompositorNanosecondsOnOurClock(*time, now)) {
                return {*onOurClock, ResponseStampSource::CompositorNanoseconds};
            }
        }
    }
    // This check is made for each event, so one rejected time costs only that event its finer
    // stamp.
    if (!CompositorTimeFollowsOurClock(key.ServerTime, handlerTime)) {
        return {handlerTime, ResponseStampSource::HandlerClock};
    }
    return {FuseEventStamp(key.ServerTime, handlerTime), ResponseStampSource::ServerTimeFused};
}

} // namespace kelvora
