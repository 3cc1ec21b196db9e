/*
 * Tests the rules behind the options fields in two tables. The first decides from a key code and
 * the current text length whether a key press passes, is swallowed or triggers a check. The second
 * gives a field's text and the settings before it to the check, then compares the message and the
 * stored value. The check works in a fixed order: store the number, compare the two delays, and
 * only then test the range.
 */
#include "settings/OptionsRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

struct KeyRow {
    int Code;
    // The limit applies to the length passed in: at 61 a digit still passes, at 62 it is
    // swallowed.
    std::size_t TextLength;
    OptionsKeyAction Expected;
};

class OptionsKeyFilter : public testing::TestWithParam<KeyRow> {};

TEST_P(OptionsKeyFilter, LooksAtTheKeyCodeAndTheLengthOnly) {
    EXPECT_EQ(FilterOptionsKey(GetParam().Code, GetParam().TextLength), GetParam().Expected)
        << "key " << GetParam().Code << " with " << GetParam().TextLength << " characters";
}

// Short names keep each row of the table on one line.
constexpr auto Leave = OptionsKeyAction::Leave;
constexpr auto Check = OptionsKeyAction::CheckThenLeave;
constexpr auto Swallow = OptionsKeyAction::Swallow;

INSTANTIATE_TEST_SUITE_P(
    Keys, OptionsKeyFilter,
    testing::Values(
        // Editing keys and Enter pass even once the text is too long.
        KeyRow{46, 62, Leave}, KeyRow{8, 62, Leave}, KeyRow{37, 62, Leave}, KeyRow{39, 62, Leave},
        KeyRow{13, 0, Check}, KeyRow{13, 62, Check},
        // Digits of the main row and of the keypad pass up to 61 characters.
        KeyRow{48, 0, Leave}, KeyRow{57, 61, Leave}, KeyRow{96, 61, Leave}, KeyRow{105, 1, Leave},
        KeyRow{48, 62, Swallow}, KeyRow{105, 62, Swallow},
        // Everything else is swallowed: neighbours of the digit ranges, Space, minus, plus,
        // decimal points, Home, End, Up, Down, Insert, Escape, a letter, Tab.
        KeyRow{47, 0, Swallow}, KeyRow{58, 0, Swallow}, KeyRow{95, 0, Swallow},
        KeyRow{106, 0, Swallow}, KeyRow{32, 0, Swallow}, KeyRow{189, 0, Swallow},
        KeyRow{109, 0, Swallow}, KeyRow{187, 0, Swallow}, KeyRow{107, 0, Swallow},
        KeyRow{190, 0, Swallow}, KeyRow{110, 0, Swallow}, KeyRow{36, 0, Swallow},
        KeyRow{35, 0, Swallow}, KeyRow{38, 0, Swallow}, KeyRow{40, 0, Swallow},
        KeyRow{45, 0, Swallow}, KeyRow{27, 0, Swallow}, KeyRow{65, 0, Swallow},
        KeyRow{9, 0, Swallow}, KeyRow{0, 0, Swallow}));

struct CheckRow {
    // Becomes part of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    std::string Name;
    OptionsEdit Edit;
    std::string Text;
    SettingsValues Before;
    // Empty when the text is accepted.
    std::optional<std::string_view> Message;
    std::int32_t Stored; // the edited value right after the check, before any restore
};

class OptionsCheck : public testing::TestWithParam<CheckRow> {};

TEST_P(OptionsCheck, StoresTheValueThenAcceptsOrNamesTheMessage) {
    const CheckRow& row = GetParam();
    // The check changes the values it is given, so it works on a copy and the row stays usable for
    // the comparison below.
    SettingsValues values = row.Before;

    EXPECT_EQ(CheckOptionsEdit(row.Edit, row.Text, values), row.Message);

    // The number is stored even when a message comes back, so a refused 0 is still found in the
    // values afterwards.
    EXPECT_EQ(EditedValue(row.Edit, values), row.Stored);
    // The expected result is the starting values with just the edited one replaced. EditedValue
    // gives a reference, so the assignment lands in the copy, and the three comparisons show that
    // the check left the other two fields alone.
    SettingsValues others = row.Before;
    EditedValue(row.Edit, others) = row.Stored;
    EXPECT_EQ(values.NumberOfMeasurements, others.NumberOfMeasurements);
    EXPECT_EQ(values.DelayForStimulusShowupStart, others.DelayForStimulusShowupStart);
    EXPECT_EQ(values.DelayForStimulusShowupEnd, others.DelayForStimulusShowupEnd);
}

constexpr auto Start = OptionsEdit::DelayForStimulusShowupStart;
constexpr auto End = OptionsEdit::DelayForStimulusShowupEnd;
constexpr auto Number = OptionsEdit::NumberOfMeasurements;
constexpr std::string_view StartRange = "Please enter value from 1 to 100000";
constexpr std::string_view EndRange = "Please enter value from 1 to 1000000";
constexpr std::string_view NumberRange = "Please enter value from 1 to 1000";
// In the order count, start delay, end delay.
constexpr SettingsValues Usual{30, 1000, 10000};

// An order error hides a range error: a start of 200000 with an end of 10000 gives the order
// message, and with an end of 1000000 the range message. Equal delays count as out of order, so
// with a start of 1000 the end must be at least 1001. Empty text stores the default and is still
// refused, while unreadable text such as "abc" stores the default and is accepted if the order
// holds. The count is never compared with the delays.
INSTANTIATE_TEST_SUITE_P(
    Edits, OptionsCheck,
    testing::Values(
        CheckRow{"EmptyStartBelowEnd", Start, "", Usual, StartRange, 1000},
        CheckRow{
            "EmptyStartWithEndAtItsDefault", Start, "", {30, 500, 1000}, DelayOrderMessage, 1000},
        CheckRow{"EmptyEnd", End, "", Usual, EndRange, 10000},
        CheckRow{
            "EmptyEndWithStartAtItsDefault", End, "", {30, 10000, 20000}, DelayOrderMessage, 10000},
        CheckRow{"ZeroStart", Start, "0", Usual, StartRange, 0},
        CheckRow{"ZeroEndComparedFirst", End, "0", Usual, DelayOrderMessage, 0},
        CheckRow{"HugeStartBelowSmallEnd", Start, "200000", Usual, DelayOrderMessage, 200000},
        CheckRow{"HugeStartBelowHugeEnd", Start, "200000", {30, 1000, 1000000}, StartRange, 200000},
        CheckRow{"EndEqualToStart", End, "1000", Usual, DelayOrderMessage, 1000},
        CheckRow{"EndJustAboveStart", End, "1001", Usual, std::nullopt, 1001},
        CheckRow{"EndUpperBound", End, "1000000", Usual, std::nullopt, 1000000},
        CheckRow{"EndAboveUpperBound", End, "1000001", Usual, EndRange, 1000001},
        CheckRow{"StartUpperBound", Start, "100000", {30, 1000, 1000000}, std::nullopt, 100000},
        CheckRow{"PastedTextReadsAsDefault", Start, "abc", Usual, std::nullopt, 1000},
        CheckRow{"BlanksAndTabsInFront", Start, " \t 2500", Usual, std::nullopt, 2500},
        CheckRow{"HexadecimalStart", Start, "$1F", Usual, std::nullopt, 31},
        CheckRow{"StartOutOfOrderPairFromFile",
                 Start,
                 "5000",
                 {30, 5000, 2000},
                 DelayOrderMessage,
                 5000},
        CheckRow{
            "EndOutOfOrderPairFromFile", End, "2000", {30, 5000, 2000}, DelayOrderMessage, 2000},
        CheckRow{"EndOfZeroFromFile", End, "0", {30, 1000, 0}, DelayOrderMessage, 0},
        CheckRow{"EmptyNumber", Number, "", Usual, NumberRange, 30},
        CheckRow{"ZeroNumber", Number, "0", Usual, NumberRange, 0},
        CheckRow{"NumberBounds", Number, "1000", Usual, std::nullopt, 1000},
        CheckRow{"NumberAboveRange", Number, "1001", Usual, NumberRange, 1001},
        CheckRow{
            "NumberFromFileAboveRange", Number, "2000", {2000, 1000, 10000}, NumberRange, 2000},
        CheckRow{"NumberWithLeadingZeros", Number, "0050", Usual, std::nullopt, 50},
        CheckRow{"NumberIgnoresTheDelayOrder", Number, "40", {30, 5000, 2000}, std::nullopt, 40},
        CheckRow{"NumberBeyondThirtyTwoBitsReadsAsDefault", Number, std::string(62, '9'), Usual,
                 std::nullopt, 30}),
    [](const testing::TestParamInfo<CheckRow>& info) { return info.param.Name; });

} // namespace
} // namespace kelvora
