#pragma once

#include <chrono>

namespace kelvora {

// Shows the stimulus at a frame of the display and tells the trial engine when that frame
// reached the screen (TrialEngine::StimulusPresented), on the engine's clock.
class StimulusPresenter {
public:
    virtual ~StimulusPresenter() = default;

    // The circle is to appear at the first frame at or after the due moment.
    virtual void PresentStimulusAt(std::chrono::nanoseconds due) = 0;
    // Drops a presentation not yet reported; a frame already shown with the circle is replaced
    // by what the window shows.
    virtual void CancelStimulus() = 0;
    // Reports at once a presentation the display has completed but the presenter not yet read.
    virtual void ReportShownStimulus() = 0;
};

} // namespace kelvora
