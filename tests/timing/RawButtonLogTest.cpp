#include "timing/RawButtonLog.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "timing/ArrivalCheck.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

constexpr nanoseconds Wrap = std::chrono::milliseconds(std::int64_t{1} << 32);
constexpr std::uint8_t Left = 1;
constexpr std::uint8_t Right = 3;

struct StampRow {
    std::string Name;
    std::vector<RawButtonArrival> Logged;
    // The event the handler sees, and its reading of our clock.
    ButtonEventKey Handled;
    nanoseconds Handler;
    // The arrival that stands for the event; none where the event is stamped without it.
    std::optional<nanoseconds> Expected;
};

void PrintTo(const StampRow& row, std::ostream* out) {
    *out << row.Name;
}

class InputThreadStamp : public testing::TestWithParam<StampRow> {};

TEST_P(InputThreadStamp, TakesTheArrivalOfTheSameEventInsideItsMillisecond) {
    const StampRow& row = GetParam();
    RawButtonLog log;
    for (const RawButtonArrival& event : row.Logged) {
        log.Add(event);
    }
    EXPECT_EQ(CheckArrival(row.Handled.ServerTime, row.Handler, log.Take(row.Handled)),
              row.Expected);
}

constexpr ButtonEventKey LeftPress{Left, ButtonTransition::Press, 685440};

INSTANTIATE_TEST_SUITE_P(
    Table, InputThreadStamp,
    testing::Values(StampRow{"SameEvent",
                             {{LeftPress, 685440ms + 300us}},
                             LeftPress,
                             685441ms + 200us,
                             685440ms + 300us},
                    StampRow{"AmongOthers",
                             {{{Right, ButtonTransition::Press, 685440}, 685440ms + 100us},
                              {{Left, ButtonTransition::Release, 685440}, 685440ms + 200us},
                              {LeftPress, 685440ms + 300us},
                              {{Left, ButtonTransition::Press, 685441}, 685441ms + 100us}},
                             LeftPress,
                             685441ms + 200us,
                             685440ms + 300us},
                    StampRow{"OtherButton",
                             {{{Right, ButtonTransition::Press, 685440}, 685440ms + 300us}},
                             LeftPress,
                             685441ms + 200us,
                             std::nullopt},
                    StampRow{"OtherTransition",
                             {{{Left, ButtonTransition::Release, 685440}, 685440ms + 300us}},
                             LeftPress,
                             685440ms + 600us,
                             std::nullopt},
                    StampRow{"NoEvent", {}, LeftPress, 685443ms, std::nullopt},
                    StampRow{"StaleEventOfAnEarlierMillisecond",
                             {{{Left, ButtonTransition::Press, 685100}, 685100ms + 300us}},
                             LeftPress,
                             685440ms + 700us,
                             std::nullopt},
                    StampRow{"ArrivalBeforeTheMillisecond",
                             {{LeftPress, 685440ms - 1ns}},
                             LeftPress,
                             685440ms + 700us,
                             std::nullopt},
                    StampRow{"ArrivalAtTheMillisecondsStart",
                             {{LeftPress, 685440ms}},
                             LeftPress,
                             685440ms + 700us,
                             685440ms},
                    StampRow{"ArrivalOneNanosecondBeforeTheEnd",
                             {{LeftPress, 685441ms - 1ns}},
                             LeftPress,
                             685442ms,
                             685441ms - 1ns},
                    StampRow{"ArrivalAtTheMillisecondsEnd",
                             {{LeftPress, 685441ms}},
                             LeftPress,
                             685442ms,
                             std::nullopt},
                    StampRow{"ArrivalLateByAStall",
                             {{LeftPress, 685444ms + 500us}},
                             LeftPress,
                             685445ms,
                             std::nullopt},
                    StampRow{"ArrivalAfterTheHandler",
                             {{LeftPress, 685440ms + 800us}},
                             LeftPress,
                             685440ms + 500us,
                             std::nullopt},
                    StampRow{"ArrivalWhenTheHandlerReads",
                             {{LeftPress, 685440ms + 500us}},
                             LeftPress,
                             685440ms + 500us,
                             685440ms + 500us},
                    StampRow{"EventBeforeTheWrapHandledAfterIt",
                             {{{Left, ButtonTransition::Press, 0xFFFFFFFFu}, Wrap - 400us}},
                             {Left, ButtonTransition::Press, 0xFFFFFFFFu},
                             Wrap + 300us,
                             Wrap - 400us},
                    StampRow{"EventAfterTheWrap",
                             {{{Right, ButtonTransition::Release, 0}, Wrap + 200us}},
                             {Right, ButtonTransition::Release, 0},
                             Wrap + 900us,
                             Wrap + 200us},
                    StampRow{"SameServerTimeOneWrapEarlier",
                             {{LeftPress, 685440ms + 300us}},
                             LeftPress,
                             Wrap + 685440ms + 600us,
                             std::nullopt}),
    [](const testing::TestParamInfo<StampRow>& info) { return info.param.Name; });

TEST(RawButtonLog, EachEventIsTakenOnceOldestFirst) {
    RawButtonLog log;
    // Pressed, released and pressed again within one millisecond: two presses with one key.
    log.Add({LeftPress, 685440ms + 100us});
    log.Add({{Left, ButtonTransition::Release, 685440}, 685440ms + 400us});
    log.Add({LeftPress, 685440ms + 700us});
    EXPECT_EQ(log.Take(LeftPress), 685440ms + 100us);
    EXPECT_EQ(log.Take(LeftPress), 685440ms + 700us);
    EXPECT_EQ(log.Take(LeftPress), std::nullopt);
    EXPECT_EQ(log.Take({Left, ButtonTransition::Release, 685440}), 685440ms + 400us);
}

TEST(RawButtonLog, KeepsTheNewestWhenFull) {
    RawButtonLog log;
    const auto keyAt = [](std::size_t i) {
        return ButtonEventKey{Left, ButtonTransition::Press, static_cast<ServerMilliseconds>(i)};
    };
    for (std::size_t i = 0; i <= RawButtonLog::Capacity; ++i) {
        log.Add({keyAt(i), std::chrono::milliseconds(i)});
    }
    EXPECT_EQ(log.Take(keyAt(0)), std::nullopt);
    EXPECT_EQ(log.Take(keyAt(1)), 1ms);
    EXPECT_EQ(log.Take(keyAt(RawButtonLog::Capacity)),
              std::chrono::milliseconds(RawButtonLog::Capacity));
}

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
