#pragma once

#include <string_view>

namespace kelvora {

// Texts of the instructions label. The first is shown when the window appears; the re-arm text
// is the same with a blank before each line break.
inline constexpr std::string_view StartCaption =
    "Press left mouse button.\r\nKeep left mouse button pressed\r\nuntil circle shows up.\r\n"
    "Then release left mouse button and press right\r\nmouse button as quickly as you can.";
inline constexpr std::string_view RearmCaption =
    "Press left mouse button. \r\nKeep left mouse button pressed \r\nuntil circle shows up. \r\n"
    "Then release left mouse button and press right \r\nmouse button as quickly as you can.";
inline constexpr std::string_view WaitingCaption =
    "Keep left mouse button pressed \r\nuntil circle shows up. \r\n"
    "Then release left mouse button and press right \r\nmouse button as quickly as you can.";
inline constexpr std::string_view EarlyReleaseCaption =
    "Visual stimulus has not shown up yet \r\nwhen you have released mouse button. \r\n"
    "Press left mouse button to repeat.";
inline constexpr std::string_view CompletedCaption =
    "Reaction time measurements completed. \r\nUse data table to view measured data.";

} // namespace kelvora
