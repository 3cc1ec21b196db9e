#include "platform/wayland/WaylandPresentationPresenter.h"

#include <algorithm>
#include <utility>

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include "platform/DisplayPlatform.h"
#include "timing/FrameGrid.h"

namespace kelvora {

namespace {

using std::chrono::nanoseconds;

constexpr std::chrono::milliseconds DispatchInterval{1};

std::chrono::milliseconds WaitUntil(nanoseconds moment, nanoseconds now) {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(moment - now),
                    std::chrono::milliseconds::zero());
}

QPlatformNativeInterface* NativeInterface() {
    return QGuiApplication::platformNativeInterface();
}

} // namespace

std::unique_ptr<WaylandPresentationPresenter>
WaylandPresentationPresenter::Create(const Clock& clock, StimulusSurface& surface) {
    if (!OnWaylandPlatform() || NativeInterface() == nullptr) {
        return nullptr;
    }
    auto* display = static_cast<wl_display*>(
        NativeInterface()->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
    auto connection = display != nullptr ? PresentationConnection::Bind(display, clock) : nullptr;
    if (!connection || !PresentationClockUsable(connection->ClockId())) {
        return nullptr;
    }
    return std::unique_ptr<WaylandPresentationPresenter>(
        new WaylandPresentationPresenter(std::move(connection), clock, surface));
}

WaylandPresentationPresenter::WaylandPresentationPresenter(
    std::unique_ptr<PresentationConnection> connection, const Clock& clock,
    StimulusSurface& surface)
    : connection_(std::move(connection)), clock_(clock), surface_(surface) {
    connection_->OnAnswer(
        [this](wp_presentation_feedback* feedback, const std::optional<PresentedFrame>& frame) {
            Answered(feedback, frame);
        });
    for (QTimer* timer : {&wakeTimer_, &commitTimer_, &overdueTimer_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    dispatchTimer_.setTimerType(Qt::PreciseTimer);
    dispatchTimer_.setInterval(DispatchInterval);
    QObject::connect(&wakeTimer_, &QTimer::timeout, &wakeTimer_, [this] { Wake(); });
    QObject::connect(&commitTimer_, &QTimer::timeout, &commitTimer_, [this] { CommitStimulus(); });
    QObject::connect(&overdueTimer_, &QTimer::timeout, &overdueTimer_, [this] { Overdue(); });
    QObject::connect(&dispatchTimer_, &QTimer::timeout, &dispatchTimer_,
                     [this] { connection_->Dispatch(); });
}

WaylandPresentationPresenter::~WaylandPresentationPresenter() {
    PresentationConnection::Drop(probe_);
    PresentationConnection::Drop(stimulus_);
    PresentationConnection::Drop(follower_);
    PresentationConnection::Drop(late_);
    PresentationConnection::Drop(lateFollower_);
}

wl_surface* WaylandPresentationPresenter::Surface() const {
    QWindow* window = surface_.TopLevelWindow();
    if (window == nullptr || window->handle() == nullptr) {
        return nullptr;
    }
    // Asked each time: the surface is made anew when the window is hidden and shown.
    return static_cast<wl_surface*>(
        NativeInterface()->nativeResourceForWindow(QByteArrayLiteral("surface"), window));
}

nanoseconds WaylandPresentationPresenter::Period() const {
    return lastFrame_ ? PlanningPeriod(*lastFrame_) : NominalFramePeriod;
}

void WaylandPresentationPresenter::PresentStimulusAt(nanoseconds due) {
    CancelStimulus();
    due_ = due;
    targetFrame_.reset();
    stage_ = Stage::Waiting;
    // Time for the probe's frame to come and go before the one before the target.
    const nanoseconds lead = 2 * Period() + CommitMargin;
    wakeTimer_.start(WaitUntil(due - lead, clock_.Now()));
}

// One unchanged pixel committed again, so that the compositor shows a frame and says when.
void WaylandPresentationPresenter::Wake() {
    if (stage_ != Stage::Waiting) {
        return;
    }
    // Late reports on an earlier circle, queued since, say whether the compositor answers after
    // all.
    connection_->Dispatch();
    wl_surface* surface = Surface();
    if (surface == nullptr || answers_ == Answers::Nothing) {
        // Nothing to learn the frames from: the circle goes out at the due moment.
        stage_ = Stage::AwaitingCommit;
        commitTimer_.start(WaitUntil(due_, clock_.Now()));
        return;
    }
    probe_ = connection_->ProbeFrame(surface);
    stage_ = Stage::AwaitingProbe;
    dispatchTimer_.start();
    // Unanswered by the due moment: the circle goes out then, and its own report times it.
    commitTimer_.start(WaitUntil(due_, clock_.Now()));
}

void WaylandPresentationPresenter::Answered(wp_presentation_feedback* feedback,
                                            const std::optional<PresentedFrame>& frame) {
    if (frame) {
        answers_ = Answers::Frames;
    }
    if (feedback == probe_) {
        PresentationConnection::Drop(probe_);
        if (stage_ == Stage::AwaitingProbe) {
            ProbeAnswered(frame);
        }
    } else if (feedback == stimulus_) {
        PresentationConnection::Drop(stimulus_);
        // A commit that the toolkit's next one replaced before a frame was never shown; the
        // circle came with the next one.
        if (stage_ == Stage::AwaitingFrame && (frame || follower_ == nullptr)) {
            StimulusAnswered(frame);
        }
    } else if (feedback == follower_) {
        PresentationConnection::Drop(follower_);
        if (stage_ == Stage::AwaitingFrame && stimulus_ == nullptr) {
            StimulusAnswered(frame);
        }
    } else if (feedback == late_ || feedback == lateFollower_) {
        PresentationConnection::Drop(feedback == late_ ? late_ : lateFollower_);
        if (frame && !lastFrame_) {
            lastFrame_ = frame;
        }
    }
}

void WaylandPresentationPresenter::ProbeAnswered(const std::optional<PresentedFrame>& frame) {
    commitTimer_.stop();
    dispatchTimer_.stop();
    stage_ = Stage::AwaitingCommit;
    answers_ = frame ? Answers::Frames : Answers::Nothing;
    nanoseconds commitAt = due_;
    if (frame) {
        lastFrame_ = frame;
        const CommitPlan plan = PlanStimulusCommit(*frame, due_);
        commitAt = plan.CommitAt;
        targetFrame_ = plan.TargetFrame;
    }
    const nanoseconds now = clock_.Now();
    if (commitAt <= now) {
        CommitStimulus();
    } else {
        commitTimer_.start(WaitUntil(commitAt, now));
    }
}

void WaylandPresentationPresenter::CommitStimulus() {
    if (stage_ != Stage::AwaitingProbe && stage_ != Stage::AwaitingCommit &&
        stage_ != Stage::Waiting) {
        return;
    }
    // A probe still unanswered says only that the compositor is slow (Mutter on a busy machine
    // takes more than two frames now and then): the circle's own report is awaited, and a
    // compositor that never answers (sway on its headless output) is known by its going overdue.
    PresentationConnection::Drop(probe_);
    wl_surface* surface = Surface();
    if (surface == nullptr) {
        stage_ = Stage::Idle;
        dispatchTimer_.stop();
        surface_.ShowStimulusNow();
        surface_.Presented(OnsetWithoutFrame(clock_.Now(), OnsetSource::Fallback));
        return;
    }
    // Asked before the toolkit's repaint, which commits the surface with the circle.
    stimulus_ = connection_->RequestFeedback(surface);
    surface_.ShowStimulusNow();
    // The toolkit commits the area again when it handles the update that showing the circle
    // posted; a compositor that had not shown a frame yet shows that commit instead.
    follower_ = connection_->RequestFeedback(surface);
    wl_display_flush(connection_->Display());
    committed_ = clock_.Now();
    if (answers_ == Answers::Nothing) {
        // As without reports: the compositor has the commit once it answers a round trip.
        connection_->RoundTrip();
        KeepReportsForLater();
        stage_ = Stage::Idle;
        surface_.Presented(OnsetWithoutFrame(clock_.Now(), OnsetSource::Fallback));
        return;
    }
    stage_ = Stage::AwaitingFrame;
    dispatchTimer_.start();
    overdueTimer_.start(
        WaitUntil(std::max(due_, committed_) + PresentationDeadline(Period()), committed_));
}

// Discarded or unanswered: the clock read after the commit went out, as without reports.
void WaylandPresentationPresenter::StimulusAnswered(const std::optional<PresentedFrame>& frame) {
    overdueTimer_.stop();
    dispatchTimer_.stop();
    PresentationConnection::Drop(follower_);
    stage_ = Stage::Idle;
    if (frame) {
        lastFrame_ = frame;
        last_ = frame;
    }
    if (!frame) {
        surface_.Presented(OnsetWithoutFrame(committed_, OnsetSource::Fallback));
        return;
    }
    PresentationReport report = OnsetWithoutFrame(frame->Stamp, OnsetSource::PresentedFrame);
    report.FrameStamp = std::chrono::duration_cast<std::chrono::microseconds>(frame->Stamp);
    report.Copied = !ShownWithoutCopy(frame->Flags);
    // A compositor that leaves its counter at zero has none.
    if (frame->Sequence != 0) {
        report.FrameCounter = frame->Sequence;
    }
    // Later than the planned frame by more than half a period: a frame was missed.
    if (targetFrame_) {
        report.FrameMissed = frame->Stamp > *targetFrame_ + PlanningPeriod(*frame) / 2;
    }
    surface_.Presented(report);
}

void WaylandPresentationPresenter::Overdue() {
    if (stage_ == Stage::AwaitingFrame) {
        answers_ = Answers::Nothing;
        KeepReportsForLater();
        StimulusAnswered(std::nullopt);
    }
}

// The toolkit's next commit often replaces the circle's before a frame (Mutter), so only the
// follower's report may come; either tells the next trial that the compositor answers after all.
void WaylandPresentationPresenter::KeepReportsForLater() {
    PresentationConnection::Drop(late_);
    PresentationConnection::Drop(lateFollower_);
    late_ = std::exchange(stimulus_, nullptr);
    lateFollower_ = std::exchange(follower_, nullptr);
}

void WaylandPresentationPresenter::CancelStimulus() {
    wakeTimer_.stop();
    commitTimer_.stop();
    overdueTimer_.stop();
    dispatchTimer_.stop();
    PresentationConnection::Drop(probe_);
    PresentationConnection::Drop(stimulus_);
    PresentationConnection::Drop(follower_);
    stage_ = Stage::Idle;
}

void WaylandPresentationPresenter::ReportShownStimulus() {
    if (stage_ != Stage::AwaitingFrame) {
        return;
    }
    // Whatever the compositor sent before answering this is read and dispatched.
    connection_->RoundTrip();
    // One that has never said a frame was shown may never say it, and a release must not wait
    // for the deadline: the circle has been out since its commit, as without reports. One that
    // has said so has not shown the circle yet.
    if (stage_ == Stage::AwaitingFrame && answers_ == Answers::NoneYet) {
        Overdue();
    }
}

} // namespace kelvora
