#pragma once

#include "experiment/StimulusPresenter.h"

namespace kelvora {

// A presenter of a display platform.
class PlatformPresenter : public StimulusPresenter {
public:
    // The window is shown: a presenter that learns the display's frames starts here.
    virtual void AttachWindow() {}
    // The window's layout changed: a frame drawn before it would show the circle where it was.
    virtual void SurfaceChanged() {}
};

} // namespace kelvora
