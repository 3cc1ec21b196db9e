/*
 * Checks the arithmetic that joins the X server's coarse 32-bit millisecond times with the
 * program's nanosecond clock. UnwrapServerTime puts a wrapped time back on the long scale,
 * FuseEventStamp narrows an event's moment with the time its handler ran, and two further
 * functions compare the clocks from a round trip to the server. The tables place cases on both
 * sides of the wrap, because plain subtraction would go wrong there by 2^32 ms.
 */
#include "timing/EventStamp.h"

#include <chrono>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "ClockFacts.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// About 49.7 days, after which the server's count starts again at 0.
constexpr nanoseconds Wrap = test::MillisecondTimeWrap;

struct FusionRow {
    std::string Name;
    ServerMilliseconds Server;
    nanoseconds Handler;
    // The handler's time, but no later than the end of the server's millisecond. Server time
    // 685440 handled at 685444.7 ms gives 685441 ms; handled at 685440.179 ms it gives that time
    // unchanged.
    nanoseconds Expected;
};

class EventStampFusion : public testing::TestWithParam<FusionRow> {};

TEST_P(EventStampFusion, StampLiesInTheServersMillisecondAndNotAfterTheHandler) {
    const FusionRow& row = GetParam();
    EXPECT_EQ(FuseEventStamp(row.Server, row.Handler).count(), row.Expected.count());
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventStampFusion,
    testing::Values(
        FusionRow{"HandlerInsideTheMillisecond", 685440, 685440ms + 179us, 685440ms + 179us},
        FusionRow{"HandlerAtTheMillisecondsStart", 685440, 685440ms, 685440ms},
        FusionRow{"HandlerOneNanosecondBeforeTheEnd", 685440, 685441ms - 1ns, 685441ms - 1ns},
        FusionRow{"HandlerAtTheMillisecondsEnd", 685440, 685441ms, 685441ms},
        FusionRow{"HandlerLateTakesTheMillisecondsEnd", 685440, 685444ms + 700us, 685441ms},
        FusionRow{"HandlerLateByALongStall", 685440, 685440ms + 150ms, 685441ms},
        FusionRow{"ServerAheadOfTheHandlerTakesTheHandler", 685442, 685441ms + 500us,
                  685441ms + 500us},
        FusionRow{"EventBeforeTheWrapHandledAfterIt", 0xFFFFFFFFu, Wrap + 400us, Wrap},
        FusionRow{"EventJustBeforeTheWrapHandledPromptly", 0xFFFFFFFFu, Wrap - 600us, Wrap - 600us},
        FusionRow{"ServerAfterTheWrapHandlerBeforeIt", 0, Wrap - 600us, Wrap - 600us},
        FusionRow{"TenthWrapAfterBoot", 5, 10 * Wrap + 5ms + 250us, 10 * Wrap + 5ms + 250us},
        FusionRow{"TenthWrapLateHandler", 5, 10 * Wrap + 9ms, 10 * Wrap + 6ms}),
    [](const testing::TestParamInfo<FusionRow>& info) { return info.param.Name; });

TEST(UnwrapServerTime, PicksTheAliasNearestToTheHandler) {
    // The count 0xFFFFFFFF stands for Wrap - 1ms, 3 ms before this handler; its next alias lies
    // almost a whole wrap later.
    EXPECT_EQ(UnwrapServerTime(0xFFFFFFFFu, Wrap + 2ms), Wrap - 1ms);
    // The nearest alias may also lie after the handler, here by 3 ms.
    EXPECT_EQ(UnwrapServerTime(1, Wrap - 2ms), Wrap + 1ms);
    EXPECT_EQ(UnwrapServerTime(1000, 3 * Wrap + 1000ms + 999us), 3 * Wrap + 1000ms);
}

struct AgreementRow {
    std::string Name;
    ServerMilliseconds Server;
    nanoseconds Before;
    nanoseconds After;
    bool Agrees;
};

class ServerClockCheck : public testing::TestWithParam<AgreementRow> {};

// The gap runs from the nearer edge of the server's millisecond to the round trip. Time 1002
// starts 1.1 ms after a trip ending at 1000.9 ms and agrees; 1003 starts 2.1 ms after it and does
// not. Time 997 ends at 998 ms, exactly 2 ms before a trip starting at 1000 ms, which still
// agrees.
TEST_P(ServerClockCheck, ServerTimeWithinTwoMillisecondsOfTheRoundTrip) {
    const AgreementRow& row = GetParam();
    EXPECT_EQ(ServerClockAgrees(row.Server, row.Before, row.After), row.Agrees);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerClockCheck,
    testing::Values(
        AgreementRow{"InsideTheRoundTrip", 1000, 1000ms + 200us, 1000ms + 900us, true},
        AgreementRow{"TwoMillisecondsAfter", 1002, 1000ms + 200us, 1000ms + 900us, true},
        AgreementRow{"ThreeMillisecondsAfter", 1003, 1000ms + 200us, 1000ms + 900us, false},
        AgreementRow{"MillisecondEndsTwoBefore", 997, 1000ms, 1000ms + 900us, true},
        AgreementRow{"MillisecondEndsMoreThanTwoBefore", 997, 1000ms + 200us, 1000ms + 900us,
                     false},
        AgreementRow{"ClockOfAnotherOrigin", 1000, 3600000ms + 1000ms, 3600000ms + 1001ms, false},
        AgreementRow{"AcrossTheWrap", 0xFFFFFFFFu, Wrap - 500us, Wrap + 300us, true},
        AgreementRow{"ServerAfterTheWrap", 1, Wrap - 500us, Wrap + 300us, true}),
    [](const testing::TestParamInfo<AgreementRow>& info) { return info.param.Name; });

// Offset is the server's clock minus ours, so a negative value means that the server is behind.
struct OffsetRow {
    std::string Name;
    ServerTimeSample Sample;
    nanoseconds Offset;
    nanoseconds Uncertainty;
};

class ServerOffset : public testing::TestWithParam<OffsetRow> {};

TEST_P(ServerOffset, FromTheMiddlesOfTheServersMillisecondAndOfTheRoundTrip) {
    const OffsetRow& row = GetParam();
    const ServerClockOffset measured = MeasureServerClockOffset(row.Sample);
    EXPECT_EQ(measured.Offset, row.Offset);
    EXPECT_EQ(measured.Uncertainty, row.Uncertainty);
}

// In the first row the server's millisecond has its middle at 1000.5 ms and the round trip at
// 1000.4 ms, which gives 100us. The uncertainty adds half a millisecond to half the round trip:
// 500us + 200us = 700us. A slow trip therefore widens it, as the 4 ms one does to 2500us.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerOffset,
    testing::Values(
        OffsetRow{
            "MillisecondAroundTheRoundTrip", {1000, 1000ms + 200us, 1000ms + 600us}, 100us, 700us},
        OffsetRow{
            "ServerAMillisecondAndAHalfBehind", {998, 1000ms, 1000ms + 200us}, -1600us, 600us},
        OffsetRow{"ServerAhead", {1004, 1000ms + 400us, 1000ms + 600us}, 4000us, 600us},
        OffsetRow{"SlowRoundTripWidensTheUncertainty", {1001, 1000ms, 1004ms}, -500us, 2500us},
        OffsetRow{"AcrossTheWrap", {0xFFFFFFFFu, Wrap - 300us, Wrap + 100us}, -400us, 700us},
        OffsetRow{"ServerAfterTheWrap", {2, Wrap - 100us, Wrap + 100us}, 2500us, 600us},
        OffsetRow{"ClockOfAnotherOriginNearestAlias",
                  {1000, 3600000ms + 1000ms, 3600000ms + 1000ms},
                  -3600000ms + 500us,
                  500us}),
    [](const testing::TestParamInfo<OffsetRow>& info) { return info.param.Name; });

} // namespace
} // namespace kelvora
