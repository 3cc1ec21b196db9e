/*
 * Takes one stimulus at a time through the stages Waiting, AwaitingGrid and AwaitingFrame back to
 * Idle, driven by the Qt event loop. The frame is drawn ahead and a timer wakes shortly before the
 * due moment to ask the server for its next frame; the answer fixes the target frame and sends the
 * pixmap, and the completion of that presentation reports the onset. Answers are matched by serial
 * as well as by stage, so late ones from a cancelled stimulus do no harm to the next. A second
 * timer falls back to plain painting when the server stays silent.
 */
#include "platform/x11/X11PresentPresenter.h"

#include <algorithm>
#include <utility>

namespace kelvora {

namespace {

using std::chrono::nanoseconds;

constexpr std::uint64_t PrimingFrames = 30;
// Time to read the grid (up to a frame) and to send the presentation before its frame.
constexpr nanoseconds LeadMargin = std::chrono::milliseconds(4);

nanoseconds FromMicroseconds(std::uint64_t ust) {
    return std::chrono::microseconds(static_cast<std::int64_t>(ust));
}

} // namespace

std::unique_ptr<X11PresentPresenter> X11PresentPresenter::Create(XcbConnection connection,
                                                                 const Clock& clock,
                                                                 StimulusSurface& surface) {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection.get(), &xcb_present_id);
    // Checked before the version is asked for, because xcb shuts a connection down when a request
    // of an absent extension is sent on it.
    if (extension == nullptr || extension->present == 0) {
        return nullptr;
    }
    const XcbReply<xcb_present_query_version_reply_t> version{xcb_present_query_version_reply(
        connection.get(), xcb_present_query_version(connection.get(), 1, 2), nullptr)};
    if (!version) {
        return nullptr;
    }
    return std::unique_ptr<X11PresentPresenter>(
        new X11PresentPresenter(std::move(connection), extension->major_opcode, clock, surface));
}

X11PresentPresenter::X11PresentPresenter(XcbConnection connection, std::uint8_t presentOpcode,
                                         const Clock& clock, StimulusSurface& surface)
    : connection_(std::move(connection)), presentOpcode_(presentOpcode), clock_(clock),
      surface_(surface),
      notifier_(xcb_get_file_descriptor(connection_.get()), QSocketNotifier::Read) {
    // Each sender is also the context of its own connection, so the lambda cannot be called once
    // that member is gone. The notifier is declared after connection_ and so is destroyed before
    // the socket closes.
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { ReadEvents(); });
    wakeTimer_.setSingleShot(true);
    wakeTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wakeTimer_, &QTimer::timeout, &wakeTimer_, [this] { Wake(); });
    overdueTimer_.setSingleShot(true);
    overdueTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&overdueTimer_, &QTimer::timeout, &overdueTimer_,
                     [this] { PresentationOverdue(); });
}

X11PresentPresenter::~X11PresentPresenter() {
    FreeFrame();
    if (gc_ != 0) {
        xcb_free_gc(connection_.get(), gc_);
    }
    xcb_flush(connection_.get());
}

void X11PresentPresenter::AttachWindow() {
    if (!EnsureWindow() || primingSerial_ != 0) {
        return;
    }
    // Sent once, as the serial stays nonzero afterwards. Until the surface has a native window
    // nothing is sent, and a later call tries again.
    primingSerial_ = ++serial_;
    xcb_present_notify_msc(connection_.get(), window_, primingSerial_, 0, 1, 0);
    xcb_flush(connection_.get());
}

bool X11PresentPresenter::EnsureWindow() {
    if (window_ != 0) {
        return true;
    }
    const std::uint32_t window = surface_.NativeWindow();
    if (window == 0) {
        return false;
    }
    const XcbReply<xcb_get_geometry_reply_t> geometry{xcb_get_geometry_reply(
        connection_.get(), xcb_get_geometry(connection_.get(), window), nullptr)};
    if (!geometry) {
        return false;
    }
    // Set before ReadEvents below, since Completed drops events whose window is not window_.
    // Window and depth are looked up once and kept from then on.
    window_ = window;
    depth_ = geometry->depth;
    xcb_present_select_input(connection_.get(), xcb_generate_id(connection_.get()), window_,
                             XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    xcb_flush(connection_.get());
    // Waiting for the reply may have queued events the socket will not announce again.
    ReadEvents();
    return true;
}

void X11PresentPresenter::PresentStimulusAt(nanoseconds due) {
    // Stops the timers and frees the pixmap of an earlier stimulus, so that nothing of it can act
    // on the new due moment.
    CancelStimulus();
    due_ = due;
    const bool usable = Usable();
    if (usable) {
        PrepareFrame();
    }
    stage_ = Stage::Waiting;
    // Rounded down so that waking does not eat into the lead: at 60 Hz the lead is about 37.3 ms,
    // and a due moment 500 ms away gives a wait of 462 ms. Without Present there is no lead to
    // keep.
    const auto wait = std::chrono::floor<std::chrono::milliseconds>(
        due - (usable ? Lead() : nanoseconds::zero()) - clock_.Now());
    wakeTimer_.start(std::max(wait, std::chrono::milliseconds::zero()));
}

// Drawn again on waking a few frames before the due moment, when the new layout has settled.
void X11PresentPresenter::SurfaceChanged() {
    // The pixmap may be dropped just in this stage, because Wake draws a missing one again. Once
    // the grid is asked for, FrameGridRead presents pixmap_ without another look.
    if (stage_ == Stage::Waiting) {
        FreeFrame();
    }
}

bool X11PresentPresenter::Usable() {
    // EnsureWindow goes on returning true from its stored window after the connection has broken,
    // so the connection is checked as well.
    return EnsureWindow() && xcb_connection_has_error(connection_.get()) == 0;
}

nanoseconds X11PresentPresenter::Lead() const {
    // One period may pass before the grid is read, and the other leaves a whole frame to send the
    // presentation in.
    return 2 * grid_.Period() + LeadMargin;
}

void X11PresentPresenter::PrepareFrame() {
    QPoint topLeft;
    QImage frame = surface_.RenderStimulusFrame(topLeft);
    // A window of depth 32 has an alpha channel and takes premultiplied colours; the others get
    // the same 32 bits a pixel without alpha.
    frame = frame.convertToFormat(depth_ == 32 ? QImage::Format_ARGB32_Premultiplied
                                               : QImage::Format_RGB32);
    xcb_connection_t* c = connection_.get();
    pixmap_ = xcb_generate_id(c);
    xcb_create_pixmap(c, depth_, pixmap_, window_, static_cast<std::uint16_t>(frame.width()),
                      static_cast<std::uint16_t>(frame.height()));
    // One graphics context serves every later pixmap too, as it fits any drawable of the same root
    // and depth, and depth_ does not change once set.
    if (gc_ == 0) {
        gc_ = xcb_generate_id(c);
        xcb_create_gc(c, gc_, pixmap_, 0, nullptr);
    }
    // Requests are limited in length: send the rows in strips that fit.
    const auto bytesPerLine = static_cast<std::uint32_t>(frame.bytesPerLine());
    // The limit comes in units of four bytes, and 64 bytes are kept back for the request's own
    // header. A limit of 65535 units leaves 262076 bytes; at 3200 bytes a row that is 81 rows a
    // strip, so 600 rows go out as seven full strips and one of 33.
    const std::uint32_t maximumBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    const int stripRows = std::max(1, static_cast<int>(maximumBytes / bytesPerLine));
    for (int row = 0; row < frame.height(); row += stripRows) {
        const int rows = std::min(stripRows, frame.height() - row);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_,
                      static_cast<std::uint16_t>(frame.width()), static_cast<std::uint16_t>(rows),
                      0, static_cast<std::int16_t>(row), 0, depth_,
                      static_cast<std::uint32_t>(rows) * bytesPerLine, frame.constScanLine(row));
    }
    frameX_ = static_cast<std::int16_t>(topLeft.x());
    frameY_ = static_cast<std::int16_t>(topLeft.y());
    xcb_flush(c);
}

void X11PresentPresenter::FreeFrame() {
    if (pixmap_ != 0) {
        // The server keeps a presented pixmap until it is done with it.
        xcb_free_pixmap(connection_.get(), pixmap_);
        // Zero stands for no frame drawn, which is what Wake tests.
        pixmap_ = 0;
    }
}

void X11PresentPresenter::Wake() {
    if (stage_ != Stage::Waiting) {
        return;
    }
    // Asked again because the connection may have broken, or a window may have appeared, during
    // the wait.
    if (!Usable()) {
        // Idle before the surface is called, so that a stimulus requested from inside that call
        // would keep its own stage.
        stage_ = Stage::Idle;
        ShowWithoutPresent();
        return;
    }
    if (pixmap_ == 0) {
        PrepareFrame();
    }
    gridSerial_ = ++serial_;
    // The next frame, whatever the counter reads now: a reading on the grid itself.
    xcb_present_notify_msc(connection_.get(), window_, gridSerial_, 0, 1, 0);
    xcb_flush(connection_.get());
    stage_ = Stage::AwaitingGrid;
    // Rounded up, as rounding down could give the server up to a millisecond less than the
    // deadline allows.
    const auto overdue = std::chrono::ceil<std::chrono::milliseconds>(
        due_ + PresentationDeadline(grid_.Period()) - clock_.Now());
    overdueTimer_.start(std::max(overdue, std::chrono::milliseconds::zero()));
}

// The server answers neither the grid's reading nor the frame, as for a window it no longer shows
// on any display: the circle is shown as without Present rather than never.
void X11PresentPresenter::PresentationOverdue() {
    if (stage_ != Stage::AwaitingGrid && stage_ != Stage::AwaitingFrame) {
        return;
    }
    // Just in this stage has a pixmap been sent that may still reach the screen; its serial is
    // kept so that Completed can have the area repainted.
    if (stage_ == Stage::AwaitingFrame) {
        cancelledFrameSerial_ = frameSerial_;
    }
    FreeFrame();
    stage_ = Stage::Idle;
    ShowWithoutPresent();
}

void X11PresentPresenter::CancelStimulus() {
    if (stage_ == Stage::AwaitingFrame) {
        cancelledFrameSerial_ = frameSerial_;
    }
    wakeTimer_.stop();
    overdueTimer_.stop();
    FreeFrame();
    stage_ = Stage::Idle;
}

void X11PresentPresenter::ReportShownStimulus() {
    // Handles completions that have already arrived without waiting for the notifier's turn in the
    // event loop.
    ReadEvents();
}

void X11PresentPresenter::ReadEvents() {
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_.get())}) {
        // Errors of unchecked requests arrive here too, with type 0, and are dropped along with
        // ordinary events.
        if ((event->response_type & 0x7F) != XCB_GE_GENERIC) {
            continue;
        }
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
        if (generic->extension == presentOpcode_ &&
            generic->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY) {
            Completed(*reinterpret_cast<const xcb_present_complete_notify_event_t*>(event.get()));
        }
    }
}

void X11PresentPresenter::Completed(const xcb_present_complete_notify_event_t& event) {
    if (event.window != window_) {
        return;
    }
    const FrameSample frame{FromMicroseconds(event.ust), event.msc};
    // A skipped presentation never reached the screen, so its time is kept out of the grid.
    if (event.mode != XCB_PRESENT_COMPLETE_MODE_SKIP) {
        grid_.Add(frame);
    }
    if (event.kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC) {
        if (event.serial == gridSerial_ && stage_ == Stage::AwaitingGrid) {
            FrameGridRead(frame);
        } else if (event.serial == primingSerial_) {
            // A first reading at frame 1000 asks for a second at 1030. The new serial is stored
            // nowhere, so that answer just feeds the grid and the chain ends there.
            xcb_present_notify_msc(connection_.get(), window_, ++serial_, event.msc + PrimingFrames,
                                   0, 0);
            xcb_flush(connection_.get());
        }
    } else if (event.serial == frameSerial_ && stage_ == Stage::AwaitingFrame) {
        FrameShown(event);
    } else if (event.serial == cancelledFrameSerial_) {
        surface_.RepaintStimulusArea();
    }
}

void X11PresentPresenter::FrameGridRead(const FrameSample& frame) {
    // Before the grid has an anchor, the reading that has just come in serves as one.
    targetFrame_ = TargetFrame(grid_.Anchor().value_or(frame), grid_.Period(), due_);
    frameSerial_ = ++serial_;
    // With divisor and remainder 0, a target that has already passed is shown at the next
    // opportunity instead of being held back; FrameShown then reports it as missed.
    xcb_present_pixmap(connection_.get(), window_, pixmap_, frameSerial_, XCB_NONE, XCB_NONE,
                       frameX_, frameY_, XCB_NONE, XCB_NONE, XCB_NONE, XCB_PRESENT_OPTION_NONE,
                       targetFrame_, 0, 0, 0, nullptr);
    FreeFrame();
    xcb_flush(connection_.get());
    stage_ = Stage::AwaitingFrame;
}

void X11PresentPresenter::FrameShown(const xcb_present_complete_notify_event_t& event) {
    overdueTimer_.stop();
    stage_ = Stage::Idle;
    last_ = Presentation{{FromMicroseconds(event.ust), event.msc}, event.mode};
    // A frame counts as missed when it came later than asked: shown at 1202 for a target of 1200
    // it is, at 1200 it is not.
    surface_.Presented({
        .Onset = last_->Frame.Ust,
        .Source = OnsetSource::PresentedFrame,
        .FrameCounter = event.msc,
        .FrameStamp = std::chrono::microseconds(static_cast<std::int64_t>(event.ust)),
        .FrameMissed = event.msc > targetFrame_,
        .Copied = event.mode != XCB_PRESENT_COMPLETE_MODE_FLIP,
    });
}

// A broken connection or no window to present to: the circle is painted at the due moment and
// the clock read after it.
void X11PresentPresenter::ShowWithoutPresent() {
    surface_.ShowStimulusNow();
    surface_.Presented(OnsetWithoutFrame(clock_.Now(), OnsetSource::Fallback));
}

} // namespace kelvora
