/*
 * Checks, with tables of inputs and expected results, how raw mouse flags become button events and
 * when an arrival time may stand for a message. The first suite turns flags into events that carry
 * the message's time, the second compares a message's time with the tick read at its arrival, and
 * the third compares an arrival with the time of its handler. Each table feeds one TEST_P body, so
 * a new case needs a new row and no new test code.
 */
#include "timing/RawInputButtons.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "timing/MessageTimeArrival.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// Button events must carry this value unchanged. It lies well above zero so that MessageTime - 3
// below involves no wrap; the wrap has a row of its own.
constexpr ServerMilliseconds MessageTime = 5'000'123;
using enum ButtonTransition;

// Name also becomes the suffix of the test's name, so it must be unique within the table and hold
// nothing but letters, digits and underscores.
struct ButtonFlagsRow {
    std::string Name;
    std::uint16_t Flags;
    bool Swapped;
    // Compared as a whole vector, so the order of the events counts as well as their content: a
    // left up with a right down must give the release of 1 before the press of 3.
    std::vector<ButtonEventKey> Expected;
};

// GoogleTest finds this overload through the row's namespace, so it must stay beside the type.
// Without it a failure would show the row as raw bytes.
void PrintTo(const ButtonFlagsRow& row, std::ostream* out) {
    *out << row.Name;
}

class RawReportButtons : public testing::TestWithParam<ButtonFlagsRow> {};

TEST_P(RawReportButtons, AreKeyedAsTheWindowsMessagesOfTheSameInput) {
    const ButtonFlagsRow& row = GetParam();
    EXPECT_EQ(RawButtonEvents(row.Flags, row.Swapped, MessageTime), row.Expected);
}

namespace buttons = raw_mouse_buttons;

// Swapping exchanges buttons 1 and 3 and leaves 2 alone: RightDown gives {3, Press} unswapped and
// {1, Press} swapped. Flags that hold no left, right or middle transition must give an empty
// vector.
INSTANTIATE_TEST_SUITE_P(
    Table, RawReportButtons,
    testing::Values(
        ButtonFlagsRow{"MotionOnly", 0, false, {}},
        ButtonFlagsRow{"LeftDown", buttons::LeftDown, false, {{1, Press, MessageTime}}},
        ButtonFlagsRow{"LeftUp", buttons::LeftUp, false, {{1, Release, MessageTime}}},
        ButtonFlagsRow{"RightDown", buttons::RightDown, false, {{3, Press, MessageTime}}},
        ButtonFlagsRow{"RightUp", buttons::RightUp, false, {{3, Release, MessageTime}}},
        ButtonFlagsRow{"MiddleDown", buttons::MiddleDown, false, {{2, Press, MessageTime}}},
        ButtonFlagsRow{"MiddleUp", buttons::MiddleUp, false, {{2, Release, MessageTime}}},
        // One report may carry several transitions: the left up and the right down of a
        // quick change of buttons.
        ButtonFlagsRow{"LeftUpWithRightDown",
                       buttons::LeftUp | buttons::RightDown,
                       false,
                       {{1, Release, MessageTime}, {3, Press, MessageTime}}},
        // A left-handed user's physical right button sends the window left-button messages.
        ButtonFlagsRow{
            "SwappedPhysicalRightDown", buttons::RightDown, true, {{1, Press, MessageTime}}},
        ButtonFlagsRow{"SwappedPhysicalLeftUp", buttons::LeftUp, true, {{3, Release, MessageTime}}},
        ButtonFlagsRow{"SwappedMiddleStays", buttons::MiddleDown, true, {{2, Press, MessageTime}}},
        // The wheel and the side buttons are no button events of the trials.
        ButtonFlagsRow{"WheelAndSideButtons", 0x0040 | 0x0100 | 0x0400, false, {}}),
    [](const testing::TestParamInfo<ButtonFlagsRow>& info) { return info.param.Name; });

struct TickRow {
    std::string Name;
    ServerMilliseconds Message;
    ServerMilliseconds TickAtArrival;
    bool Within;
};

void PrintTo(const TickRow& row, std::ostream* out) {
    *out << row.Name;
}

class MessageTick : public testing::TestWithParam<TickRow> {};

TEST_P(MessageTick, TiesTheArrivalToItsMessage) {
    const TickRow& row = GetParam();
    EXPECT_EQ(ReadWithinMessageTick(row.Message, row.TickAtArrival), row.Within);
}

// The rows pin both edges of the window: 18 ms after the message is accepted and 19 is not, 2 ms
// before it is accepted and 3 is not. The difference must be taken modulo 2^32: from 0xFFFFFFF8 to
// 4 is 8 + 4 = 12 ms, inside the window. A distance of 0x80000000, half the range, must be
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageTick,
    testing::Values(TickRow{"SameTick", MessageTime, MessageTime, true},
                    TickRow{"NextTickOfTheSystemTimer", MessageTime, MessageTime + 16, true},
                    TickRow{"NextTickWithTolerance", MessageTime, MessageTime + 18, true},
                    TickRow{"TwoTicksLate", MessageTime, MessageTime + 19, false},
                    TickRow{"ConvertedTimeSlightlyAhead", MessageTime, MessageTime - 2, true},
                    TickRow{"MessageFromTheFuture", MessageTime, MessageTime - 3, false},
                    TickRow{"ReadLongAfter", MessageTime, MessageTime + 1000, false},
                    TickRow{"AcrossTheWrap", 0xFFFFFFF8u, 4, true},
                    TickRow{"OneWrapApart", MessageTime, MessageTime + 0x80000000u, false}),
    [](const testing::TestParamInfo<TickRow>& info) { return info.param.Name; });

struct MessageArrivalRow {
    std::string Name;
    std::optional<nanoseconds> Arrival;
    nanoseconds Handler;
    std::optional<nanoseconds> Expected;
};

void PrintTo(const MessageArrivalRow& row, std::ostream* out) {
    *out << row.Name;
}

class MessageArrival : public testing::TestWithParam<MessageArrivalRow> {};

TEST_P(MessageArrival, StandsForTheEventOnlyBeforeItsHandler) {
    const MessageArrivalRow& row = GetParam();
    // The handler's time goes first, although the row lists the arrival first.
    EXPECT_EQ(CheckMessageArrival(row.Handler, row.Arrival), row.Expected);
}

// An accepted arrival comes back unchanged, even when it is 250 ms old. Equality with the handler
// still counts as before it, while one microsecond later gives nullopt, as does a missing arrival.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageArrival,
    testing::Values(MessageArrivalRow{"BeforeTheHandler", 10s + 300us, 10s + 2ms, 10s + 300us},
                    // A stalled event loop is when the arrival matters most.
                    MessageArrivalRow{"LongBeforeTheHandler", 10s, 10s + 250ms, 10s},
                    MessageArrivalRow{"AtTheHandler", 10s, 10s, 10s},
                    MessageArrivalRow{"AfterTheHandler", 10s + 1us, 10s, std::nullopt},
                    MessageArrivalRow{"NoArrival", std::nullopt, 10s, std::nullopt}),
    [](const testing::TestParamInfo<MessageArrivalRow>& info) { return info.param.Name; });

} // namespace
} // namespace kelvora
