/*
 * Turns a due moment into a timer wait; the timeout shows the circle, runs the round trip and only
 * then reads the clock for the report. Starting again replaces a pending wait.
 */
#include "platform/FallbackPresenter.h"

#include <algorithm>
#include <utility>

namespace kelvora {

FallbackPresenter::FallbackPresenter(const Clock& clock, StimulusSurface& surface,
                                     std::function<void()> roundTrip, QObject* timerParent)
    : clock_(clock), surface_(surface), roundTrip_(std::move(roundTrip)),
      timer_(new QTimer(timerParent)) {
    timer_->setObjectName(QStringLiteral("PreciseOnsetTimer"));
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { ShowStimulus(); });
}

FallbackPresenter::~FallbackPresenter() {
    // Must run before the timer's parent is destroyed, which would delete the timer as well.
    delete timer_;
}

void FallbackPresenter::PresentStimulusAt(std::chrono::nanoseconds due) {
    // Rounding up keeps the wait from ending early: 2.1 ms becomes 3 ms, while a past moment
    // becomes 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - clock_.Now());
    timer_->start(std::max(wait, std::chrono::milliseconds::zero()));
}

void FallbackPresenter::CancelStimulus() {
    timer_->stop();
}

void FallbackPresenter::ShowStimulus() {
    surface_.ShowStimulusNow();
    roundTrip_();
    surface_.Presented(OnsetWithoutFrame(clock_.Now(), OnsetSource::Fallback));
}

} // namespace kelvora
