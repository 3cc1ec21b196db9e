#include "timing/CompositorEventStamp.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// The handler runs 0.3 ms into second 1000 of the monotonic clock.
constexpr nanoseconds Handler = 1000s + 300us;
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

} // namespace
} // namespace kelvora
