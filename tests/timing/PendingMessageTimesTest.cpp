/*
 * Checks how a button event from the toolkit is given the time of the window message behind it.
 * Record notes each message's time as it passes, and Take later looks one up by button and
 * transition and uses it up. The two calls are separate because several messages can pass before
 * the toolkit hands on the first event.
 */
#include "timing/PendingMessageTimes.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

namespace messages = mouse_messages;

struct PendingRow {
    std::string Name;
    // Messages as the window procedure saw them, with their times.
    std::vector<std::pair<std::uint32_t, ServerMilliseconds>> Seen;
    // The event the toolkit hands on.
    std::uint8_t Button;
    // Buttons are numbered 1 for left, 2 for middle and 3 for right, as the rows pair them with
    // their messages.
    ButtonTransition Transition;
    // Empty when no recorded message fits the event; a time from another button or transition must
    // not stand in.
    std::optional<ServerMilliseconds> Expected;
};

// Lets GoogleTest name the row in a failure message.
void PrintTo(const PendingRow& row, std::ostream* out) {
    *out << row.Name;
}

class PendingMessageTime : public testing::TestWithParam<PendingRow> {};

// Each row gets a fresh PendingMessageTimes, so no time is left over from another row.
TEST_P(PendingMessageTime, IsTheLatestMessageOfTheEventsButtonAndTransition) {
    const PendingRow& row = GetParam();
    PendingMessageTimes pending;
    for (const auto& [message, time] : row.Seen) {
        pending.Record(message, time);
    }
    EXPECT_EQ(pending.Take(row.Button, row.Transition), row.Expected);
}

using enum ButtonTransition;

// Each button and transition has its own latest time. A press at 800 survives the release at 803,
// while a second press at 900 replaces the one at 800. Messages that belong to none of the three
// buttons leave nothing to take.
INSTANTIATE_TEST_SUITE_P(
    Table, PendingMessageTime,
    testing::Values(
        PendingRow{"LeftPress", {{messages::LeftDown, 700}}, 1, Press, 700},
        PendingRow{"LeftRelease", {{messages::LeftUp, 710}}, 1, Release, 710},
        PendingRow{"RightPress", {{messages::RightDown, 720}}, 3, Press, 720},
        PendingRow{"RightRelease", {{messages::RightUp, 730}}, 3, Release, 730},
        PendingRow{"MiddlePress", {{messages::MiddleDown, 740}}, 2, Press, 740},
        PendingRow{"MiddleRelease", {{messages::MiddleUp, 750}}, 2, Release, 750},
        // The second press of a double click comes as a double-click message.
        PendingRow{"LeftDoubleClickIsAPress", {{messages::LeftDoubleClick, 760}}, 1, Press, 760},
        PendingRow{"RightDoubleClickIsAPress", {{messages::RightDoubleClick, 770}}, 3, Press, 770},
        PendingRow{
            "MiddleDoubleClickIsAPress", {{messages::MiddleDoubleClick, 780}}, 2, Press, 780},
        // Press and release both dispatched before the toolkit handed either on.
        PendingRow{"PressAndReleaseBothWaiting",
                   {{messages::LeftDown, 800}, {messages::LeftUp, 803}},
                   1,
                   Press,
                   800},
        PendingRow{
            "LatestOfAKind", {{messages::LeftDown, 800}, {messages::LeftDown, 900}}, 1, Press, 900},
        PendingRow{"OtherButton", {{messages::RightDown, 800}}, 1, Press, std::nullopt},
        PendingRow{"OtherTransition", {{messages::LeftUp, 800}}, 1, Press, std::nullopt},
        // Motion, the wheel and the side buttons (0x0200, 0x020A, 0x020B).
        PendingRow{"NoButtonMessage",
                   {{0x0200, 800}, {0x020A, 801}, {0x020B, 802}},
                   1,
                   Press,
                   std::nullopt},
        PendingRow{"ButtonBeyondTheThree", {{messages::LeftDown, 800}}, 4, Press, std::nullopt},
        PendingRow{"NothingSeen", {}, 1, Press, std::nullopt}),
    [](const testing::TestParamInfo<PendingRow>& info) { return info.param.Name; });

// A time left in place would be given to a later press whose own message was not seen.
TEST(PendingMessageTimes, EachMessageTimeIsTakenOnce) {
    PendingMessageTimes pending;
    pending.Record(messages::LeftDown, 800);
    EXPECT_EQ(pending.Take(1, Press), 800U);
    EXPECT_EQ(pending.Take(1, Press), std::nullopt);
}

} // namespace
} // namespace kelvora
