#pragma once

#include <string>

namespace kelvora::testing {

// The participant's instructions as the screen shows them, written out here rather than taken
// from the program, so that a changed word fails a test.
inline const std::string WaitingText =
    "Keep left mouse button pressed \r\nuntil circle shows up. \r\nThen "
    "release left mouse button and press right \r\nmouse button as "
    "quickly as you can.";
inline const std::string EarlyReleaseText =
    "Visual stimulus has not shown up yet \r\nwhen you have "
    "released mouse button. \r\nPress left mouse button to "
    "repeat.";
inline const std::string CompletedText =
    "Reaction time measurements completed. \r\nUse data table to view measured data.";

} // namespace kelvora::testing
