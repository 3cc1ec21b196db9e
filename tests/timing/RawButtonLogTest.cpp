/*
 * Checks how a logged raw button arrival is matched to the event a handler sees. Arrivals go into
 * a RawButtonLog with Add, Take hands back the arrival time for a key of button, transition and
 * server millisecond, and CheckArrival then accepts that time if it fits the event's millisecond
 * and the handler's own reading. One table runs these steps together, while the plain tests look
 * at the log alone: its order, its capacity and its empty state. A second table covers the
 * translation of physical button numbers through the server's pointer mapping.
 */
#include "timing/RawButtonLog.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClockFacts.h"
#include "timing/ArrivalCheck.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

using test::MillisecondTimeWrap;
constexpr std::uint8_t Left = 1;
constexpr std::uint8_t Right = 3;

struct ArrivalRow {
    // Becomes part of the test's name, so it must be unique in the table and free of spaces and
    // punctuation.
    std::string Name;
    std::vector<RawButtonArrival> Logged;
    // The event the handler sees, and its reading of our clock.
    ButtonEventKey Handled;
    nanoseconds Handler;
    // The arrival that stands for the event; none where the event is stamped without it.
    std::optional<nanoseconds> Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the row's
// bytes.
void PrintTo(const ArrivalRow& row, std::ostream* out) {
    *out << row.Name;
}

class InputThreadStamp : public testing::TestWithParam<ArrivalRow> {};

TEST_P(InputThreadStamp, TakesTheArrivalOfTheSameEventInsideItsMillisecond) {
    const ArrivalRow& row = GetParam();
    RawButtonLog log;
    for (const RawButtonArrival& event : row.Logged) {
        log.Add(event);
    }
    // Take matches by key alone; CheckArrival tests the time. So a row can end in nullopt for two
    // reasons: no entry with this key, as in OtherButton, or an entry whose time does not fit, as
    // in ArrivalLateByAStall.
    EXPECT_EQ(CheckArrival(row.Handled.ServerTime, row.Handler, log.Take(row.Handled)),
              row.Expected);
}

constexpr ButtonEventKey LeftPress{Left, ButtonTransition::Press, 685440};

// The accepted span is half open: an arrival at 685440 ms or 1 ns before 685441 ms counts, one at
// 685441 ms does not. It must also be no later than the handler, with equality allowed. The
// server's count starts again at zero at MillisecondTimeWrap, so the millisecond has to be placed
// near the handler's reading: 0xFFFFFFFF handled 300 us after the wrap belongs to the last
// millisecond before it, and 685440 handled one wrap later no longer fits the old arrival at
// 685440.3 ms.
INSTANTIATE_TEST_SUITE_P(
    Table, InputThreadStamp,
    testing::Values(
        ArrivalRow{"SameEvent",
                   {{LeftPress, 685440ms + 300us}},
                   LeftPress,
                   685441ms + 200us,
                   685440ms + 300us},
        ArrivalRow{"AmongOthers",
                   {{{Right, ButtonTransition::Press, 685440}, 685440ms + 100us},
                    {{Left, ButtonTransition::Release, 685440}, 685440ms + 200us},
                    {LeftPress, 685440ms + 300us},
                    {{Left, ButtonTransition::Press, 685441}, 685441ms + 100us}},
                   LeftPress,
                   685441ms + 200us,
                   685440ms + 300us},
        ArrivalRow{"OtherButton",
                   {{{Right, ButtonTransition::Press, 685440}, 685440ms + 300us}},
                   LeftPress,
                   685441ms + 200us,
                   std::nullopt},
        ArrivalRow{"OtherTransition",
                   {{{Left, ButtonTransition::Release, 685440}, 685440ms + 300us}},
                   LeftPress,
                   685440ms + 600us,
                   std::nullopt},
        ArrivalRow{"NoEvent", {}, LeftPress, 685443ms, std::nullopt},
        ArrivalRow{"StaleEventOfAnEarlierMillisecond",
                   {{{Left, ButtonTransition::Press, 685100}, 685100ms + 300us}},
                   LeftPress,
                   685440ms + 700us,
                   std::nullopt},
        ArrivalRow{"ArrivalBeforeTheMillisecond",
                   {{LeftPress, 685440ms - 1ns}},
                   LeftPress,
                   685440ms + 700us,
                   std::nullopt},
        ArrivalRow{"ArrivalAtTheMillisecondsStart",
                   {{LeftPress, 685440ms}},
                   LeftPress,
                   685440ms + 700us,
                   685440ms},
        ArrivalRow{"ArrivalOneNanosecondBeforeTheEnd",
                   {{LeftPress, 685441ms - 1ns}},
                   LeftPress,
                   685442ms,
                   685441ms - 1ns},
        ArrivalRow{"ArrivalAtTheMillisecondsEnd",
                   {{LeftPress, 685441ms}},
                   LeftPress,
                   685442ms,
                   std::nullopt},
        ArrivalRow{"ArrivalLateByAStall",
                   {{LeftPress, 685444ms + 500us}},
                   LeftPress,
                   685445ms,
                   std::nullopt},
        ArrivalRow{"ArrivalAfterTheHandler",
                   {{LeftPress, 685440ms + 800us}},
                   LeftPress,
                   685440ms + 500us,
                   std::nullopt},
        ArrivalRow{"ArrivalWhenTheHandlerReads",
                   {{LeftPress, 685440ms + 500us}},
                   LeftPress,
                   685440ms + 500us,
                   685440ms + 500us},
        ArrivalRow{"EventBeforeTheWrapHandledAfterIt",
                   {{{Left, ButtonTransition::Press, 0xFFFFFFFFu}, MillisecondTimeWrap - 400us}},
                   {Left, ButtonTransition::Press, 0xFFFFFFFFu},
                   MillisecondTimeWrap + 300us,
                   MillisecondTimeWrap - 400us},
        ArrivalRow{"EventAfterTheWrap",
                   {{{Right, ButtonTransition::Release, 0}, MillisecondTimeWrap + 200us}},
                   {Right, ButtonTransition::Release, 0},
                   MillisecondTimeWrap + 900us,
                   MillisecondTimeWrap + 200us},
        ArrivalRow{"SameServerTimeOneWrapEarlier",
                   {{LeftPress, 685440ms + 300us}},
                   LeftPress,
                   MillisecondTimeWrap + 685440ms + 600us,
                   std::nullopt}),
    [](const testing::TestParamInfo<ArrivalRow>& info) { return info.param.Name; });

// The key has no finer time than a millisecond, so the second press cannot be told from the first
// by key. Take therefore removes what it returns and starts with the oldest: 685440.1 ms, then
// 685440.7 ms, then nothing.
TEST(RawButtonLog, EachEventIsTakenOnceOldestFirst) {
    RawButtonLog log;
    // Pressed, released and pressed again within one millisecond: two presses with one key.
    log.Add({LeftPress, 685440ms + 100us});
    log.Add({{Left, ButtonTransition::Release, 685440}, 685440ms + 400us});
    log.Add({LeftPress, 685440ms + 700us});
    EXPECT_EQ(log.Take(LeftPress), 685440ms + 100us);
    EXPECT_EQ(log.Take(LeftPress), 685440ms + 700us);
    EXPECT_EQ(log.Take(LeftPress), std::nullopt);
    // The release was logged between the two presses and is still there, since taking one key
    // leaves the others alone.
    EXPECT_EQ(log.Take({Left, ButtonTransition::Release, 685440}), 685440ms + 400us);
}

TEST(RawButtonLog, KeepsTheNewestWhenFull) {
    RawButtonLog log;
    const auto keyAt = [](std::size_t i) {
        return ButtonEventKey{Left, ButtonTransition::Press, static_cast<ServerMilliseconds>(i)};
    };
    // The bound is inclusive, so Capacity + 1 events go in, with times 0 to Capacity: one too
    // many, which pushes out event 0 and keeps event 1.
    for (std::size_t i = 0; i <= RawButtonLog::Capacity; ++i) {
        log.Add({keyAt(i), std::chrono::milliseconds(i)});
    }
    EXPECT_EQ(log.Take(keyAt(0)), std::nullopt);
    EXPECT_EQ(log.Take(keyAt(1)), 1ms);
    EXPECT_EQ(log.Take(keyAt(RawButtonLog::Capacity)),
              std::chrono::milliseconds(RawButtonLog::Capacity));
}

// A default key could equal unused storage if the log searched beyond what was added, so an empty
// log has to answer with nothing.
TEST(RawButtonLog, AnEmptyLogHoldsNoEventOfButtonZero) {
    RawButtonLog log;
    EXPECT_EQ(log.Take({}), std::nullopt);
}

struct MappingRow {
    std::string Name;
    std::vector<std::uint8_t> Mapping;
    std::uint8_t Physical;
    std::uint8_t Expected;
};

void PrintTo(const MappingRow& row, std::ostream* out) {
    *out << row.Name;
}

class PhysicalButton : public testing::TestWithParam<MappingRow> {};

// Button n takes entry n - 1 of the mapping: with {3, 2, 1, 4, 5}, button 1 becomes 3. An entry of
// 0 is passed on as 0. A button beyond the end, such as 8 with three entries, keeps its number,
// and so does button 1 with an empty mapping.
TEST_P(PhysicalButton, FollowsTheServersPointerMapping) {
    const MappingRow& row = GetParam();
    EXPECT_EQ(MapPhysicalButton(row.Physical, row.Mapping), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PhysicalButton,
                         testing::Values(MappingRow{"Unchanged", {1, 2, 3, 4, 5}, 3, 3},
                                         MappingRow{"LeftHandedFirst", {3, 2, 1, 4, 5}, 1, 3},
                                         MappingRow{"LeftHandedThird", {3, 2, 1, 4, 5}, 3, 1},
                                         MappingRow{"SwitchedOff", {1, 0, 3}, 2, 0},
                                         MappingRow{"BeyondTheMapping", {3, 2, 1}, 8, 8},
                                         MappingRow{"NoMappingRead", {}, 1, 1}),
                         [](const testing::TestParamInfo<MappingRow>& info) {
                             return info.param.Name;
                         });

} // namespace
} // namespace kelvora
