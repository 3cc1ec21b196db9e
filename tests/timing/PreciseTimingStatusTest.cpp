/*
 * Checks the sentence that tells the user which parts of precise timing are at work. The switch
 * and the parts found in force go in, and one complete text comes out, compared to the letter. No
 * thread, compositor or server clock is needed, since the rows state the parts outright.
 */
#include "timing/PreciseTimingStatus.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

// Name becomes part of the test's name, for which GoogleTest requires unique names of letters,
// digits and underscores.
struct StatusRow {
    std::string Name;
    bool Enabled;
    PreciseTimingParts Parts;
    std::string Text;
};

class PreciseTimingStatus : public testing::TestWithParam<StatusRow> {};

// With Enabled false the parts don't matter: the first row has both onset and stamps available and
// still expects the text that begins with Off.
TEST_P(PreciseTimingStatus, SaysWhichPartsAreInForce) {
    const StatusRow& row = GetParam();
    EXPECT_EQ(PreciseTimingStatusText(row.Enabled, row.Parts), row.Text);
}

// The first flag of the parts chooses frame or fallback onset, the second event or handler stamps.
// An input thread priority outranks the second flag: the multimedia row has it false, yet expects
// stamps on arrival. The fourth value adds the compositor's nanoseconds. The fifth, with the first
// flag false, changes the reason for the fallback from no frame reports to made-up frame times.
INSTANTIATE_TEST_SUITE_P(
    Table, PreciseTimingStatus,
    testing::Values(
        StatusRow{"OffWhateverThePlatformGives",
                  false,
                  {true, true, std::nullopt},
                  "Off: the disc shows on the 20 ms tick, times are taken in the handlers."},
        StatusRow{
            "Everything", true, {true, true, std::nullopt}, "In force: frame onset, event stamps."},
        StatusRow{"InputThreadAtRealtimePriority",
                  true,
                  {true, true, InputThreadPriority{ThreadScheduling::Realtime, 20, true}},
                  "In force: frame onset, event stamps on arrival (realtime priority 20 through "
                  "RealtimeKit)."},
        StatusRow{"InputThreadAtNormalPriority",
                  true,
                  {false, true, InputThreadPriority{}},
                  "In force: fallback onset (timer and repaint; no frame reports), event stamps "
                  "on arrival (normal priority)."},
        // Windows: message times are another clock, the input thread's arrivals stamp.
        StatusRow{"InputThreadWithoutEventStamps",
                  true,
                  {false, false, InputThreadPriority{ThreadScheduling::MultimediaTask}},
                  "In force: fallback onset (timer and repaint; no frame reports), event stamps "
                  "on arrival (the multimedia scheduler's \"Pro Audio\" task)."},
        StatusRow{"UnderWine",
                  true,
                  {false, false,
                   InputThreadPriority{ThreadScheduling::TimeCritical, 0, false, true}, false,
                   true},
                  "In force: fallback onset (timer and repaint; the compositor's frame times are "
                  "made up), event stamps on arrival (time-critical priority, which Wine only "
                  "pretends to grant)."},
        StatusRow{"CompositorNanoseconds",
                  true,
                  {true, true, std::nullopt, true},
                  "In force: frame onset, event stamps in the compositor's nanoseconds."},
        StatusRow{"NoFrameReports",
                  true,
                  {false, true, std::nullopt},
                  "In force: fallback onset (timer and repaint; no frame reports), event stamps."},
        StatusRow{"NoServerClock",
                  true,
                  {true, false, std::nullopt},
                  "In force: frame onset, handler stamps (no server clock that agrees)."},
        StatusRow{"FallbackOnly",
                  true,
                  {false, false, std::nullopt},
                  "In force: fallback onset (timer and repaint; no frame reports), handler "
                  "stamps (no server clock that agrees)."}),
    [](const testing::TestParamInfo<StatusRow>& info) { return info.param.Name; });

} // namespace
} // namespace kelvora
