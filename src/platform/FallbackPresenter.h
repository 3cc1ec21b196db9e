#pragma once

#include <chrono>
#include <functional>

#include <QTimer>

#include "clock/Clock.h"
#include "platform/PlatformPresenter.h"
#include "platform/StimulusSurface.h"

namespace kelvora {

// Without frame reports: a precise single-shot timer at the due moment, the circle painted at
// once, a round trip to the display server, and the clock read after it as the onset.
class FallbackPresenter final : public PlatformPresenter {
public:
    // The timer, "PreciseOnsetTimer", is made a child of timerParent.
    FallbackPresenter(const Clock& clock, StimulusSurface& surface, std::function<void()> roundTrip,
                      QObject* timerParent);
    ~FallbackPresenter() override;
    FallbackPresenter(const FallbackPresenter&) = delete;
    FallbackPresenter& operator=(const FallbackPresenter&) = delete;

    void PresentStimulusAt(std::chrono::nanoseconds due) override;
    void CancelStimulus() override;
    void ReportShownStimulus() override {}

private:
    void ShowStimulus();

    const Clock& clock_;
    StimulusSurface& surface_;
    std::function<void()> roundTrip_;
    QTimer* timer_;
};

} // namespace kelvora
