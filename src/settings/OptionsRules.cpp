#include "settings/OptionsRules.h"

#include "settings/IntegerText.h"

namespace kelvora {

namespace {

struct EditRule {
    std::int32_t SettingsValues::*Value;
    std::int32_t Default;
    std::int32_t Maximum;
    bool KeepsDelaysInOrder;
    std::string_view RangeMessage;
};

constexpr EditRule RuleOf(OptionsEdit edit) {
    switch (edit) {
    case OptionsEdit::DelayForStimulusShowupStart:
        return {&SettingsValues::DelayForStimulusShowupStart, DefaultDelayForStimulusShowupStart,
                100000, true, "Please enter value from 1 to 100000"};
    case OptionsEdit::DelayForStimulusShowupEnd:
        return {&SettingsValues::DelayForStimulusShowupEnd, DefaultDelayForStimulusShowupEnd,
                1000000, true, "Please enter value from 1 to 1000000"};
    case OptionsEdit::NumberOfMeasurements:
        break;
    }
    return {&SettingsValues::NumberOfMeasurements, DefaultNumberOfMeasurements, 1000, false,
            "Please enter value from 1 to 1000"};
}

bool IsDigitKey(int code) {
    return (code >= 48 && code <= 57) || (code >= 96 && code <= 105);
}

} // namespace

OptionsKeyAction FilterOptionsKey(int virtualKeyCode, std::size_t textLength) {
    switch (virtualKeyCode) {
    case 46: // Delete
    case 8:  // Backspace
    case 37: // Left arrow
    case 39: // Right arrow
        return OptionsKeyAction::Leave;
    case 13: // Enter
        return OptionsKeyAction::CheckThenLeave;
    default:
        break;
    }
    if (textLength > OptionsEditLengthLimit) {
        return OptionsKeyAction::Swallow;
    }
    return IsDigitKey(virtualKeyCode) ? OptionsKeyAction::Leave : OptionsKeyAction::Swallow;
}

std::int32_t& EditedValue(OptionsEdit edit, SettingsValues& values) {
    return values.*RuleOf(edit).Value;
}

std::optional<std::string_view> CheckOptionsEdit(OptionsEdit edit, std::string_view text,
                                                 SettingsValues& values) {
    const EditRule rule = RuleOf(edit);
    const std::int32_t value = ParseEditIntegerText(text).value_or(rule.Default);
    values.*rule.Value = value;
    if (rule.KeepsDelaysInOrder &&
        values.DelayForStimulusShowupStart >= values.DelayForStimulusShowupEnd) {
        return DelayOrderMessage;
    }
    if (text.empty() || value < 1 || value > rule.Maximum) {
        return rule.RangeMessage;
    }
    return std::nullopt;
}

} // namespace kelvora
