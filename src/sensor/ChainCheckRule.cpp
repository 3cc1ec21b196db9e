#include "sensor/ChainCheckRule.h"

namespace kelvora {

namespace {

using std::chrono::milliseconds;

// A monitor's own processing adds up to a few frames; a television's game mode off, more. A
// light before the recorded onset is a program that records its onsets late.
const ChainCheckRule LightRule{
    "light sensor",
    "light onsets",
    {.NoiseMultiple = 6, .MinimumLevel = 0.01, .HoldOff = milliseconds(50), .KeepsDirection = true},
    ChainOrder::SensorAfterProgram,
    {.Shortest = milliseconds(-50), .Longest = milliseconds(250)},
};

// A click's sound and the switch's contact are one moment; the press reaches the program a few
// milliseconds to a few tens later (polling, a wireless link). The window stays shorter than a
// quick click, so that a release's stamp never takes the press's sound.
const ChainCheckRule ClickRule{
    "microphone",
    "clicks",
    {.NoiseMultiple = 6,
     .MinimumLevel = 0.02,
     .HoldOff = milliseconds(20),
     .KeepsDirection = false},
    ChainOrder::SensorBeforeProgram,
    {.Shortest = milliseconds(-5), .Longest = milliseconds(60)},
};

} // namespace

const ChainCheckRule& RuleOf(ChainCheckKind kind) {
    return kind == ChainCheckKind::Light ? LightRule : ClickRule;
}

} // namespace kelvora
