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

struct StampRow {
    std::string Name;
    ServerMilliseconds EventTime;
    bool Follows;
};

class CompositorEventTime : public testing::TestWithParam<StampRow> {};

TEST_P(CompositorEventTime, OnlyTimesWhereAMonotonicReadingCanBeFollowOurClock) {
    const StampRow& row = GetParam();
    EXPECT_EQ(CompositorTimeFollowsOurClock(row.EventTime, Handler), row.Follows);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompositorEventTime,
    testing::Values(StampRow{"InTheHandlersMillisecond", HandlerMs, true},
                    StampRow{"AFewMillisecondsBefore", HandlerMs - 3, true},
                    StampRow{"JustUnderTheLongestWait", HandlerMs - 999, true},
                    StampRow{"BeyondTheLongestWaitHasAnotherBase", HandlerMs - 1'001, false},
                    StampRow{"AheadWithinTheTolerance", HandlerMs + 2, true},
                    StampRow{"FarAheadHasAnotherBase", HandlerMs + 10, false},
                    // A compositor that counts from its own start: seconds, not days, since boot.
                    StampRow{"ACountFromTheCompositorsStart", 4'321, false}),
    [](const testing::TestParamInfo<StampRow>& info) { return info.param.Name; });

} // namespace
} // namespace kelvora
