/*
 * Checks how event times from a Wayland compositor are judged and brought onto the program's
 * monotonic clock. Millisecond times are only tested for whether they can come from that clock,
 * while nanosecond times are converted, or refused when they fit neither the monotonic nor the
 * real-time clock. Both judgements compare the event time with the moment the handler ran. The
 * decoding of split timestamps and the button numbers are checked separately.
 */
#include "timing/CompositorEventStamp.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// The handler runs 0.3 ms into second 1000 of the monotonic clock.
constexpr nanoseconds Handler = 1000s + 300us;
// Handler in whole milliseconds: 1000.0003 s becomes 1'000'000, with the 0.3 ms dropped.
constexpr auto HandlerMs = static_cast<ServerMilliseconds>(1'000'000);

struct EventTimeRow {
    std::string Name;
    ServerMilliseconds EventTime;
    bool Follows;
};

class CompositorEventTime : public testing::TestWithParam<EventTimeRow> {};

TEST_P(CompositorEventTime, OnlyTimesWhereAMonotonicReadingCanBeFollowOurClock) {
    const EventTimeRow& row = GetParam();
    EXPECT_EQ(CompositorTimeFollowsOurClock(row.EventTime, Handler), row.Follows);
}

// The accepted range reaches back about a second and a little ahead: 999 ms before and 2 ms after
// pass, 1001 ms before and 10 ms after do not.
INSTANTIATE_TEST_SUITE_P(
    Table, CompositorEventTime,
    testing::Values(EventTimeRow{"InTheHandlersMillisecond", HandlerMs, true},
                    EventTimeRow{"AFewMillisecondsBefore", HandlerMs - 3, true},
                    EventTimeRow{"JustUnderTheLongestWait", HandlerMs - 999, true},
                    EventTimeRow{"BeyondTheLongestWaitHasAnotherBase", HandlerMs - 1'001, false},
                    EventTimeRow{"AheadWithinTheTolerance", HandlerMs + 2, true},
                    EventTimeRow{"FarAheadHasAnotherBase", HandlerMs + 10, false},
                    // A compositor that counts from its own start: seconds, not days, since boot.
                    EventTimeRow{"ACountFromTheCompositorsStart", 4'321, false}),
    [](const testing::TestParamInfo<EventTimeRow>& info) { return info.param.Name; });

// The real-time clock reads 1.7e9 s (2023) when the monotonic one reads Handler.
constexpr HandlerClocks Clocks{Handler, 1'700'000'000s + 123us};

struct NanosecondRow {
    std::string Name;
    nanoseconds EventTime;
    // Empty when the time fits neither clock. A real-time stamp keeps its distance from the
    // handler: 3 ms before Clocks.Realtime becomes Handler - 3ms.
    std::optional<nanoseconds> OnOurClock;
};

class CompositorNanoseconds : public testing::TestWithParam<NanosecondRow> {};

TEST_P(CompositorNanoseconds, TakenOnTheClockWhoseRecentPastTheyLieIn) {
    const NanosecondRow& row = GetParam();
    EXPECT_EQ(CompositorNanosecondsOnOurClock(row.EventTime, Clocks), row.OnOurClock);
}

// Both ends of the one-second range belong to it: Handler and Handler - 1s are taken, one
// nanosecond beyond either is not. Unlike the millisecond check, nothing ahead of the handler is
// tolerated.
INSTANTIATE_TEST_SUITE_P(
    Table, CompositorNanoseconds,
    testing::Values(
        NanosecondRow{"MonotonicJustBefore", Handler - 250us, Handler - 250us},
        NanosecondRow{"MonotonicAtTheHandler", Handler, Handler},
        NanosecondRow{"MonotonicAfterTheHandlerIsNone", Handler + 1ns, std::nullopt},
        NanosecondRow{"MonotonicAtTheLongestWait", Handler - 1s, Handler - 1s},
        NanosecondRow{"MonotonicBeyondTheLongestWaitIsNone", Handler - 1s - 1ns, std::nullopt},
        NanosecondRow{"RealtimeCarriedOverByTheOffset", Clocks.Realtime - 3ms, Handler - 3ms},
        NanosecondRow{"RealtimeAtTheHandler", Clocks.Realtime, Handler},
        NanosecondRow{"RealtimeAheadIsNone", Clocks.Realtime + 1us, std::nullopt},
        NanosecondRow{"RealtimeBeyondTheLongestWaitIsNone", Clocks.Realtime - 2s, std::nullopt},
        NanosecondRow{"ACountFromTheCompositorsStartIsNone", 4s + 321ms, std::nullopt}),
    [](const testing::TestParamInfo<NanosecondRow>& info) { return info.param.Name; });

// Seconds past 2^32 only come out right with the high half joined on.
TEST(CompositorNanoseconds, JoinTheHalvesOfTheSeconds) {
    // The arguments are the high half, the low half and the nanoseconds. This time fits the low
    // half alone; the next one needs 4294967296 + 2 seconds.
    EXPECT_EQ(DecodeInputTimestamp(0, 1'700'000'000, 5), 1'700'000'000s + 5ns);
    EXPECT_EQ(DecodeInputTimestamp(1, 2, 999'999'999),
              std::chrono::seconds((std::int64_t{1} << 32) + 2) + 999'999'999ns);
}

// Linux numbers left, right, middle in a row, but the display server gives the middle button 2 and
// the right one 3, so the two cross over. A code without a number here gives 0.
TEST(WaylandPointerButton, NamedAsTheDisplayServerNumbersIt) {
    EXPECT_EQ(ButtonOfLinuxCode(0x110), 1);
    EXPECT_EQ(ButtonOfLinuxCode(0x111), 3);
    EXPECT_EQ(ButtonOfLinuxCode(0x112), 2);
    EXPECT_EQ(ButtonOfLinuxCode(0x113), 0);
}

} // namespace
} // namespace kelvora
