#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include <QObject>

#include "clock/Clock.h"
#include "experiment/ResponseStamp.h"
#include "experiment/StimulusPresenter.h"
#include "platform/CompositorInputTimes.h"
#include "platform/InputThread.h"
#include "platform/MotionArrivalSource.h"
#include "platform/PlatformPresenter.h"
#include "platform/StimulusSurface.h"
#include "timing/PreciseTimingStatus.h"
#include "timing/RawButtonLog.h"

class QWindow;

namespace kelvora {

// What the display platform gives for precise timing: a presenter that shows the circle at a
// frame (or the fallback), and the moments of input events, from a thread of their own where the
// server sends raw events. Made when precise timing is first switched on, so that a start
// without it talks to nobody.
class PreciseTiming final : public QObject {
public:
    PreciseTiming(const Clock& clock, StimulusSurface surface, QObject* parent);
    ~PreciseTiming() override;

    const PreciseTimingParts& Parts() const { return parts_; }
    StimulusPresenter& Presenter() { return *presenter_; }

    // The window is shown: input events are stamped from now on, frames learnt.
    void AttachWindow(QWindow* window);
    // The experiment screen was laid out anew.
    void SurfaceChanged();
    // The moment of the mouse event being handled, taken once.
    std::optional<ResponseStamp> TakeInputStamp();
    // What tells when the pointer's motion reports came; none where nothing here reads them.
    MotionArrivalSource* MotionArrivals();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ResponseStamp StampMouseEvent(const QEvent& event, std::chrono::nanoseconds handlerTime);
    ResponseStamp StampServerEvent(const ButtonEventKey& key, std::chrono::nanoseconds handlerTime);
    ResponseStamp StampMessageEvent(const ButtonEventKey& key,
                                    std::chrono::nanoseconds handlerTime);
    ResponseStamp StampCompositorEvent(const ButtonEventKey& key,
                                       std::chrono::nanoseconds handlerTime);

    const Clock& clock_;
    StimulusSurface surface_;
    PreciseTimingParts parts_;
    std::unique_ptr<PlatformPresenter> presenter_;
    std::unique_ptr<InputThread> inputThread_;
    // The compositor's nanosecond times of button events, where it offers them.
    std::unique_ptr<CompositorInputTimes> compositorTimes_;
    QWindow* window_ = nullptr;
    std::optional<ResponseStamp> inputStamp_;
    // The toolkit follows the second press of a double click with a double-click event of the
    // same server event: both get the press's stamp.
    std::optional<std::pair<ButtonEventKey, ResponseStamp>> lastPress_;
    // Input times come from a Wayland compositor, whose base is checked event by event.
    bool compositorStamps_ = false;
    // Input times are Windows's message times, which tie each event to the input thread's
    // arrival of its raw report.
    bool messageStamps_ = false;
};

} // namespace kelvora
