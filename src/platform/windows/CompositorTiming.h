#pragma once

#include "platform/windows/WineVersion.h"

namespace kelvora {

// Wine answers the compositor's timing calls (DWM composition timing, DXGI frame statistics)
// with values it makes up: a 60 Hz period and a "vblank" at the moment of asking. Nothing may be
// timed by them there.
inline bool CompositorTimingIsMadeUp() {
    return ReadWineVersion().has_value();
}

} // namespace kelvora
