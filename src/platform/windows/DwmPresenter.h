#pragma once

#include <chrono>
#include <memory>

#include "clock/Clock.h"
#include "platform/FallbackPresenter.h"
#include "platform/PlatformPresenter.h"
#include "platform/StimulusSurface.h"

namespace kelvora {

// Waits until the Desktop Window Manager has presented what was painted (DwmFlush).
void FlushComposition();

// The onset from the Desktop Window Manager's composition timing. Qt's widgets paint with GDI
// into the window's redirection surface, which the compositor copies into its own frame: there
// is no flip-model swap chain of ours whose DXGI frame statistics could say when it showed, only
// what the compositor says of its blanks. So the circle is painted and flushed as the fallback
// does it, and the onset moved to the first blank after the flush on the compositor's grid; a
// report that cannot place it leaves the fallback's reading.
class DwmPresenter final : public PlatformPresenter {
public:
    // None where the compositor's timing does not answer: composition off, the call failing,
    // counters that never move, a period no display has.
    static std::unique_ptr<DwmPresenter> Create(const Clock& clock, StimulusSurface& surface,
                                                QObject* timerParent);

    void PresentStimulusAt(std::chrono::nanoseconds due) override;
    void CancelStimulus() override;
    void ReportShownStimulus() override {}

private:
    DwmPresenter(const Clock& clock, StimulusSurface& surface, QObject* timerParent);

    void Presented(const PresentationReport& flushed);

    const Clock& clock_;
    StimulusSurface& surface_;
    // The window as the fallback sees it, its reports passed through Presented.
    StimulusSurface relay_;
    FallbackPresenter fallback_;
    std::chrono::nanoseconds due_{};
};

} // namespace kelvora
