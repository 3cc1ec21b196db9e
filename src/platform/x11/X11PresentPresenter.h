#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/present.h>
#include <xcb/xcb.h>

#include "clock/Clock.h"
#include "platform/PlatformPresenter.h"
#include "platform/StimulusSurface.h"
#include "platform/x11/XcbConnection.h"
#include "timing/FrameGrid.h"

namespace kelvora {

// Shows the circle with the X Present extension on a connection of its own: the frame with the
// circle is drawn into a pixmap during the delay, the frame grid is read a few frames before the
// due moment, and the pixmap is presented at the first frame at or after it. The onset is the
// time the server reports for that presentation.
class X11PresentPresenter final : public PlatformPresenter {
public:
    // None when the server has no Present extension.
    static std::unique_ptr<X11PresentPresenter> Create(XcbConnection connection, const Clock& clock,
                                                       StimulusSurface& surface);
    ~X11PresentPresenter() override;

    void PresentStimulusAt(std::chrono::nanoseconds due) override;
    void CancelStimulus() override;
    void ReportShownStimulus() override;
    void AttachWindow() override;
    void SurfaceChanged() override;

    // The last presentation with the circle: its frame and how the server showed it.
    struct Presentation {
        FrameSample Frame;
        std::uint8_t Mode = XCB_PRESENT_COMPLETE_MODE_COPY;
    };
    std::optional<Presentation> LastPresentation() const { return last_; }

private:
    enum class Stage { Idle, Waiting, AwaitingGrid, AwaitingFrame };

    X11PresentPresenter(XcbConnection connection, std::uint8_t presentOpcode, const Clock& clock,
                        StimulusSurface& surface);
    bool EnsureWindow();
    bool Usable();
    void PrepareFrame();
    void FreeFrame();
    void Wake();
    void ReadEvents();
    void Completed(const xcb_present_complete_notify_event_t& event);
    void FrameGridRead(const FrameSample& frame);
    void FrameShown(const xcb_present_complete_notify_event_t& event);
    void ShowWithoutPresent();
    void PresentationOverdue();
    std::chrono::nanoseconds Lead() const;

    XcbConnection connection_;
    std::uint8_t presentOpcode_;
    const Clock& clock_;
    StimulusSurface& surface_;
    QSocketNotifier notifier_;
    QTimer wakeTimer_;
    QTimer overdueTimer_;
    FrameGrid grid_;

    xcb_window_t window_ = 0;
    std::uint8_t depth_ = 0;
    xcb_gcontext_t gc_ = 0;
    xcb_pixmap_t pixmap_ = 0;
    std::int16_t frameX_ = 0;
    std::int16_t frameY_ = 0;

    Stage stage_ = Stage::Idle;
    std::chrono::nanoseconds due_{};
    std::uint32_t serial_ = 0;
    std::uint32_t gridSerial_ = 0;
    std::uint32_t frameSerial_ = 0;
    // The frame the presentation asked for.
    std::uint64_t targetFrame_ = 0;
    // A presentation cancelled after it was sent; the screen may show its circle.
    std::uint32_t cancelledFrameSerial_ = 0;
    // The grid is read once more this many frames after the first reading, for the period.
    std::uint32_t primingSerial_ = 0;
    std::optional<Presentation> last_;
};

} // namespace kelvora
