#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "settings/SettingId.h"
#include "settings/SettingsValues.h"

namespace kelvora {

// What a numeric edit of the Options page does with a key, judged by its virtual-key code alone.
enum class OptionsKeyAction {
    Leave,          // the edit handles the key as usual
    CheckThenLeave, // Enter: run the edit's check first, then leave the key
    Swallow,        // the edit neither inserts nor acts on the key
};

inline constexpr std::size_t OptionsEditLengthLimit = 61;

OptionsKeyAction FilterOptionsKey(int virtualKeyCode, std::size_t textLength);

enum class OptionsEdit {
    DelayForStimulusShowupStart,
    DelayForStimulusShowupEnd,
    NumberOfMeasurements
};

inline constexpr std::string_view DelayOrderMessage = "'from' time must be less than 'to' time";

// The value in values that the edit sets, and which setting that is.
std::int32_t& EditedValue(OptionsEdit edit, SettingsValues& values);
SettingId EditedSetting(OptionsEdit edit);

// Reads the edit's text (blanks and tabs in front skipped; text that does not parse reads as the
// edit's default), stores the result in the edited value, then checks it. Returns nothing when the
// value is accepted, otherwise the message to show; after the message the caller restores the
// previous value, sets the text to it, focuses the edit and selects the whole text.
std::optional<std::string_view> CheckOptionsEdit(OptionsEdit edit, std::string_view text,
                                                 SettingsValues& values);

} // namespace kelvora
