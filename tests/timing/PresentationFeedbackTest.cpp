#include "timing/PresentationFeedback.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "ClockFacts.h"
#include "timing/FrameGrid.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

struct PlanRow {
    std::string Name;
    nanoseconds Refresh;
    nanoseconds Due;
    nanoseconds Target;
};

constexpr nanoseconds LastStamp = 5s;
using test::SixtyHertzFrame;

class StimulusCommitPlan : public testing::TestWithParam<PlanRow> {};

// The target is the first frame on the reported grid that begins at or after the due moment, and
// the commit goes out just after the frame before it began: never in time for an earlier frame.
TEST_P(StimulusCommitPlan, LandsInTheFirstFrameAtOrAfterTheDueMoment) {
    const PlanRow& row = GetParam();
    const PresentedFrame last{
        .Stamp = LastStamp, .Refresh = row.Refresh, .Sequence = 40, .Flags = 0};
    const CommitPlan plan = PlanStimulusCommit(last, row.Due);
    const nanoseconds period = row.Refresh > 0ns ? row.Refresh : NominalFramePeriod;
    EXPECT_EQ(plan.TargetFrame, row.Target);
    EXPECT_EQ(plan.CommitAt, row.Target - period + CommitMargin);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StimulusCommitPlan,
    testing::Values(
        PlanRow{"DueBeforeTheLastFrameTakesTheNext", SixtyHertzFrame, LastStamp - 3ms,
                LastStamp + SixtyHertzFrame},
        PlanRow{"DueAtTheLastFrameTakesTheNext", SixtyHertzFrame, LastStamp,
                LastStamp + SixtyHertzFrame},
        PlanRow{"DueExactlyOnAFrame", SixtyHertzFrame, LastStamp + 3 * SixtyHertzFrame,
                LastStamp + 3 * SixtyHertzFrame},
        PlanRow{"DueJustAfterAFrameTakesTheFollowing", SixtyHertzFrame,
                LastStamp + 3 * SixtyHertzFrame + 1ns, LastStamp + 4 * SixtyHertzFrame},
        PlanRow{"DueJustBeforeAFrame", SixtyHertzFrame, LastStamp + 3 * SixtyHertzFrame - 1ns,
                LastStamp + 3 * SixtyHertzFrame},
        PlanRow{"DueLongAhead", SixtyHertzFrame, LastStamp + 600 * SixtyHertzFrame + 3ms,
                LastStamp + 601 * SixtyHertzFrame},
        PlanRow{"AFasterOutput", 6'944'444ns, LastStamp + 20ms, LastStamp + 3 * 6'944'444ns},
        PlanRow{"AnOutputWithoutRefreshIsPlannedAtTheNominalRate", 0ns,
                LastStamp + 2 * NominalFramePeriod + 1ns, LastStamp + 3 * NominalFramePeriod}),
    [](const testing::TestParamInfo<PlanRow>& info) { return info.param.Name; });

// The wire splits seconds and the counter into halves; a stamp past 2^32 s or a counter past 2^32
// frames is only right when the high half is joined on.
TEST(PresentedEvent, JoinsTheHalvesOfSecondsAndCounter) {
    const PresentedFrame frame = DecodePresented(1, 2, 500, 16'666'667, 3, 4, 0x5);
    EXPECT_EQ(frame.Stamp, std::chrono::seconds((std::int64_t{1} << 32) + 2) + 500ns);
    EXPECT_EQ(frame.Refresh, 16'666'667ns);
    EXPECT_EQ(frame.Sequence, (std::uint64_t{3} << 32) + 4);
    EXPECT_EQ(frame.Flags, 0x5U);
}

#ifdef _WIN32
// No compositor reports to a Windows program in Linux's clock ids; should one arrive, it is shown
// by its number and never trusted, the monotonic clock's id among them.
TEST(PresentationClock, NoClockIdIsTrustedOnWindows) {
    for (const std::uint32_t id : {0U, 1U, 4U, 63U}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(PresentationClockUsable(id));
        EXPECT_EQ(PresentationClockName(id), "clock " + std::to_string(id));
    }
}
#else
struct ClockRow {
    clockid_t Clock;
    bool Usable;
    std::string Name;
};

class PresentationClock : public testing::TestWithParam<ClockRow> {};

// Weston's headless output reports on CLOCK_MONOTONIC_RAW, which only drifts from the
// stopwatch's clock; the wall clock and TAI jump when set, and boot time by every suspend.
TEST_P(PresentationClock, OnlyClocksThatNeverJumpGiveOnsets) {
    const ClockRow& row = GetParam();
    const auto id = static_cast<std::uint32_t>(row.Clock);
    EXPECT_EQ(PresentationClockUsable(id), row.Usable);
    EXPECT_EQ(PresentationClockName(id), row.Name);
}

INSTANTIATE_TEST_SUITE_P(Table, PresentationClock,
                         testing::Values(ClockRow{CLOCK_MONOTONIC, true, "CLOCK_MONOTONIC"},
                                         ClockRow{CLOCK_MONOTONIC_RAW, true, "CLOCK_MONOTONIC_RAW"},
                                         ClockRow{CLOCK_REALTIME, false, "CLOCK_REALTIME"},
                                         ClockRow{CLOCK_BOOTTIME, false, "CLOCK_BOOTTIME"},
                                         ClockRow{CLOCK_TAI, false, "CLOCK_TAI"},
                                         ClockRow{63, false, "clock 63"}));
#endif

// A stamp 12 ms old on a clock 3 s behind the stopwatch's is 12 ms old on the stopwatch's too.
TEST(PresentationClockOffset, KeepsTheStampsAgeOnTheStopwatchsClock) {
    EXPECT_EQ(OnStopwatchClock(97s - 12ms, 97s, 100s), 100s - 12ms);
    EXPECT_EQ(OnStopwatchClock(100s - 12ms, 100s, 100s), 100s - 12ms);
}

struct FlagsRow {
    std::uint32_t Flags;
    bool Hardware;
    bool WithoutCopy;
};

class PresentationKind : public testing::TestWithParam<FlagsRow> {};

// Only both hardware flags make a hardware-timed present; one alone or vsync does not; only
// zero-copy means the picture was not composited.
TEST_P(PresentationKind, ReadFromTheFlags) {
    const FlagsRow& row = GetParam();
    EXPECT_EQ(HardwareTimed(row.Flags), row.Hardware);
    EXPECT_EQ(ShownWithoutCopy(row.Flags), row.WithoutCopy);
}

namespace flags = presentation_flags;

INSTANTIATE_TEST_SUITE_P(
    Table, PresentationKind,
    testing::Values(FlagsRow{0, false, false}, FlagsRow{flags::Vsync, false, false},
                    FlagsRow{flags::HardwareClock, false, false},
                    FlagsRow{flags::HardwareCompletion, false, false},
                    FlagsRow{flags::HardwareClock | flags::HardwareCompletion, true, false},
                    FlagsRow{flags::Vsync | flags::ZeroCopy, false, true},
                    FlagsRow{flags::Vsync | flags::HardwareClock | flags::HardwareCompletion |
                                 flags::ZeroCopy,
                             true, true}));

} // namespace
} // namespace kelvora
