#pragma once

#include <string_view>

#include "sensor/OnsetDetector.h"
#include "sensor/OnsetMatching.h"

namespace kelvora {

// The two checks of the chain beyond the program, through the sound card's input: a light
// sensor taped over the disc's place, a microphone beside the mouse.
enum class ChainCheckKind { Light, Click };

struct ChainCheckRule {
    // What the report calls the sensor and the onsets it finds.
    std::string_view Sensor;
    std::string_view Onsets;
    OnsetRule Detection;
    ChainOrder Order = ChainOrder::SensorAfterProgram;
    LagWindow Window;
};

const ChainCheckRule& RuleOf(ChainCheckKind kind);

} // namespace kelvora
