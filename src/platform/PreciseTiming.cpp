#include "platform/PreciseTiming.h"

#include <utility>

#include <QGuiApplication>
#include <QInputEvent>
#include <QWindow>

#include "platform/FallbackPresenter.h"
#include "timing/CompositorEventStamp.h"
#include "timing/EventStamp.h"
#ifdef KELVORA_X11_PRESENT
#include "platform/x11/ServerClockProbe.h"
#include "platform/x11/X11PresentPresenter.h"
#include "platform/x11/X11RoundTrip.h"
#endif
#ifdef KELVORA_WAYLAND_PRESENTATION
#include "platform/wayland/WaylandPresentationPresenter.h"
#endif

namespace kelvora {

namespace {

// Tests take the fallback on a server that has Present.
bool PresentHidden() {
    return qEnvironmentVariable("KELVORA_TEST_HIDE_PRESENT") == QLatin1String("1");
}

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool IsMouseButtonEvent(const QEvent* event) {
    return event->type() == QEvent::MouseButtonPress ||
           event->type() == QEvent::MouseButtonRelease ||
           event->type() == QEvent::MouseButtonDblClick;
}

} // namespace

PreciseTiming::PreciseTiming(const Clock& clock, StimulusSurface surface, QObject* parent)
    : QObject(parent), clock_(clock), surface_(std::move(surface)) {
    std::function<void()> roundTrip = [] {
    };
#ifdef KELVORA_X11_PRESENT
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        roundTrip = ToolkitRoundTrip;
        if (XcbConnection connection = ConnectToDisplay()) {
            parts_.EventStamps = ServerClockMatches(connection.get(), clock_);
            if (!PresentHidden()) {
                presenter_ = X11PresentPresenter::Create(std::move(connection), clock_, surface_);
            }
        }
    }
#endif
    // The toolkit passes on the compositor's pointer times, each checked against our clock.
    compositorStamps_ = OnWayland();
    if (compositorStamps_) {
        parts_.EventStamps = true;
#ifdef KELVORA_WAYLAND_PRESENTATION
        if (!PresentHidden()) {
            presenter_ = WaylandPresentationPresenter::Create(clock_, surface_);
        }
#endif
    }
    parts_.FrameOnset = presenter_ != nullptr;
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
    if (window == nullptr || window == window_) {
        return;
    }
    if (window_ != nullptr) {
        window_->removeEventFilter(this);
    }
    window_ = window;
    window_->installEventFilter(this);
    presenter_->AttachWindow();
}

void PreciseTiming::SurfaceChanged() {
    presenter_->SurfaceChanged();
}

std::optional<ResponseStamp> PreciseTiming::TakeInputStamp() {
    return std::exchange(inputStamp_, std::nullopt);
}

// The window sees a mouse event before any widget does: the earliest reading of our clock.
bool PreciseTiming::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && IsMouseButtonEvent(event)) {
        const std::chrono::nanoseconds handlerTime = clock_.Now();
        const auto eventTime =
            static_cast<ServerMilliseconds>(static_cast<QInputEvent*>(event)->timestamp());
        const bool fused = compositorStamps_ ? CompositorTimeFollowsOurClock(eventTime, handlerTime)
                                             : parts_.EventStamps;
        if (!fused) {
            inputStamp_ = ResponseStamp{handlerTime, ResponseStampSource::HandlerClock};
        } else {
            inputStamp_ = ResponseStamp{FuseEventStamp(eventTime, handlerTime),
                                        ResponseStampSource::ServerTimeFused};
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kelvora
