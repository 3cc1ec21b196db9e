#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QTimer>

#include "clock/Clock.h"
#include "platform/PlatformPresenter.h"
#include "platform/StimulusSurface.h"
#include "platform/wayland/PresentationConnection.h"
#include "timing/PresentationFeedback.h"

struct wl_surface;

namespace kelvora {

// Shows the circle under a Wayland compositor that reports presentations: a few frames before the
// due moment a commit of one unchanged pixel learns where the compositor's frames fall, the
// circle's commit goes out just after the frame before the first one at or after the due moment,
// and the compositor's stamp for it is the onset.
class WaylandPresentationPresenter final : public PlatformPresenter {
public:
    // None when the toolkit does not run on Wayland, the compositor does not report
    // presentations, or it reports them on a clock that jumps.
    static std::unique_ptr<WaylandPresentationPresenter> Create(const Clock& clock,
                                                                StimulusSurface& surface);
    ~WaylandPresentationPresenter() override;
    WaylandPresentationPresenter(const WaylandPresentationPresenter&) = delete;
    WaylandPresentationPresenter& operator=(const WaylandPresentationPresenter&) = delete;

    void PresentStimulusAt(std::chrono::nanoseconds due) override;
    void CancelStimulus() override;
    void ReportShownStimulus() override;

    // The last presentation with the circle, as the compositor reported it.
    std::optional<PresentedFrame> LastPresentation() const { return last_; }

private:
    enum class Stage { Idle, Waiting, AwaitingProbe, AwaitingCommit, AwaitingFrame };

    WaylandPresentationPresenter(std::unique_ptr<PresentationConnection> connection,
                                 const Clock& clock, StimulusSurface& surface);
    wl_surface* Surface() const;
    void Answered(wp_presentation_feedback* feedback, const std::optional<PresentedFrame>& frame);
    void Wake();
    void CommitStimulus();
    void ProbeAnswered(const std::optional<PresentedFrame>& frame);
    void StimulusAnswered(const std::optional<PresentedFrame>& frame);
    void Overdue();
    void KeepReportsForLater();
    std::chrono::nanoseconds Period() const;

    std::unique_ptr<PresentationConnection> connection_;
    const Clock& clock_;
    StimulusSurface& surface_;

    QTimer wakeTimer_;
    QTimer commitTimer_;
    QTimer overdueTimer_;
    // Answers are dispatched from our queue while one is awaited.
    QTimer dispatchTimer_;

    Stage stage_ = Stage::Idle;
    std::chrono::nanoseconds due_{};
    std::chrono::nanoseconds committed_{};
    // Where the planned frame begins; none when the circle went out without a plan.
    std::optional<std::chrono::nanoseconds> targetFrame_;
    wp_presentation_feedback* probe_ = nullptr;
    wp_presentation_feedback* stimulus_ = nullptr;
    // The commit after the circle's, which shows the circle when it replaced the circle's own.
    wp_presentation_feedback* follower_ = nullptr;
    // The circle's commit and the one after it, reported without waiting, for a compositor that
    // stopped answering: an answer to either says it answers after all.
    wp_presentation_feedback* late_ = nullptr;
    wp_presentation_feedback* lateFollower_ = nullptr;
    std::optional<PresentedFrame> lastFrame_;
    std::optional<PresentedFrame> last_;
    // What the compositor's last answer about a presentation said: none yet, a frame, or nothing
    // (a discarded probe, an overdue circle). One that offers the protocol but never says a
    // commit was presented (sway on its headless output) gets the circle at the due moment,
    // reported as without reports, once the circle's own report went overdue.
    enum class Answers { NoneYet, Frames, Nothing };
    Answers answers_ = Answers::NoneYet;
};

} // namespace kelvora
