/*
 * Decides which keys the options page's number edits accept and whether an edit's text may stand.
 * RuleOf ties an edit to its setting, its range message and whether the order of the two delays
 * matters; the functions below it that deal with an edit's value all go through it.
 * FilterOptionsKey works before a key takes effect, on key codes and text length alone, while
 * CheckOptionsEdit parses the finished text, stores the value and returns a message or nothing.
 */
#include "settings/OptionsRules.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "settings/IntegerText.h"
#include "settings/SettingsFile.h"
#include "settings/VirtualKeys.h"

namespace kelvora {

namespace {

// "Please enter value from 1 to 1000", built once from a page range; the texts live as long as
// the program, so that the check can hand out views of them.
class RangeText {
public:
    constexpr explicit RangeText(IntegerRange range) {
        Append("Please enter value from ");
        Append(range.Minimum);
        Append(" to ");
        Append(range.Maximum);
    }
    constexpr std::string_view Text() const { return {text_.data(), length_}; }

private:
    // Text beyond the 64 characters makes at() throw, which in a constexpr object stops the build
    // instead of cutting the message short.
    constexpr void Append(std::string_view part) {
        for (const char c : part) {
            text_.at(length_++) = c;
        }
    }
    constexpr void Append(std::int32_t number) {
        if (number < 0) {
            Append("-");
        }
        std::array<char, 10> digits{};
        std::size_t count = 0;
        // Negating in 64 bits keeps the lowest 32-bit value from overflowing; its magnitude,
        // 2147483648, fits the unsigned type and the ten digits.
        auto rest =
            static_cast<std::uint32_t>(number < 0 ? -static_cast<std::int64_t>(number) : number);
        // Digits come out last first: 120 is stored as 0, 2, 1 and copied from the back. The loop
        // runs at least once, so that zero gives "0".
        do {
            digits.at(count++) = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        while (count != 0) {
            text_.at(length_++) = digits.at(--count);
        }
    }

    std::array<char, 64> text_{};
    std::size_t length_ = 0;
};

struct EditRule {
    const IntegerSettingKey& Setting;
    bool KeepsDelaysInOrder;
    std::string_view RangeMessage;
};

constexpr RangeText StartRangeMessage{
    IntegerSettingOf(&SettingsValues::DelayForStimulusShowupStart).PageRange};
constexpr RangeText EndRangeMessage{
    IntegerSettingOf(&SettingsValues::DelayForStimulusShowupEnd).PageRange};
constexpr RangeText NumberRangeMessage{
    IntegerSettingOf(&SettingsValues::NumberOfMeasurements).PageRange};

constexpr EditRule RuleOf(OptionsEdit edit) {
    switch (edit) {
    case OptionsEdit::DelayForStimulusShowupStart:
        return {IntegerSettingOf(&SettingsValues::DelayForStimulusShowupStart), true,
                StartRangeMessage.Text()};
    case OptionsEdit::DelayForStimulusShowupEnd:
        return {IntegerSettingOf(&SettingsValues::DelayForStimulusShowupEnd), true,
                EndRangeMessage.Text()};
    case OptionsEdit::NumberOfMeasurements:
        // Leads to the return after the switch, which gives the function a result on each path.
        break;
    }
    return {IntegerSettingOf(&SettingsValues::NumberOfMeasurements), false,
            NumberRangeMessage.Text()};
}

bool IsDigitKey(int code) {
    return (code >= VirtualKeys::Digit0 && code <= VirtualKeys::Digit9) ||
           (code >= VirtualKeys::Keypad0 && code <= VirtualKeys::Keypad9);
}

} // namespace

OptionsKeyAction FilterOptionsKey(int virtualKeyCode, std::size_t textLength) {
    // Editing keys are let through before the length is looked at, so that a full edit can still
    // be shortened.
    switch (virtualKeyCode) {
    case VirtualKeys::Delete:
    case VirtualKeys::Backspace:
    case VirtualKeys::Left:
    case VirtualKeys::Right:
        return OptionsKeyAction::Leave;
    case VirtualKeys::Return:
        return OptionsKeyAction::CheckThenLeave;
    default:
        break;
    }
    if (textLength > OptionsEditLengthLimit) {
        return OptionsKeyAction::Swallow;
    }
    return IsDigitKey(virtualKeyCode) ? OptionsKeyAction::Leave : OptionsKeyAction::Swallow;
}

// The reference points into the caller's values and lasts no longer than they do.
std::int32_t& EditedValue(OptionsEdit edit, SettingsValues& values) {
    return values.*RuleOf(edit).Setting.Value;
}

SettingId EditedSetting(OptionsEdit edit) {
    return RuleOf(edit).Setting.Id;
}

std::optional<std::string_view> CheckOptionsEdit(OptionsEdit edit, std::string_view text,
                                                 SettingsValues& values) {
    const EditRule rule = RuleOf(edit);
    const std::int32_t value = ParseEditIntegerText(text).value_or(rule.Setting.Default);
    // Stored before the checks, since the order check compares both delays as they now stand in
    // values. A refused value therefore stays there.
    values.*rule.Setting.Value = value;
    if (rule.KeepsDelaysInOrder &&
        values.DelayForStimulusShowupStart >= values.DelayForStimulusShowupEnd) {
        return DelayOrderMessage;
    }
    // Empty text has already become the default, which the range may well contain, so it has to be
    // tested by itself.
    if (text.empty() || !rule.Setting.PageRange.Contains(value)) {
        return rule.RangeMessage;
    }
    return std::nullopt;
}

} // namespace kelvora
