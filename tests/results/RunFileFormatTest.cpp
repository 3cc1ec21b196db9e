/*
 * Compares short pieces of a run file, its times, setting lines and end line, with literal texts.
 * Tables of cases are passed straight to the formatting functions, and the shared sample header
 * supplies a start moment and a set of settings where these are needed. No file is written.
 */
#include "results/RunFileFormat.h"

#include <chrono>
#include <clocale>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunFileSamples.h"

namespace kelvora {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

struct OffsetCase {
    int minutes;
    const char* expected;
};

TEST(IsoTimeText, UtcOffsetInEveryForm) {
    // The offset is in minutes, and its sign belongs to the whole of it: -330 is -05:30, not
    // -06:30, and -30 keeps its minus although its hours are 00. The clock time stays the same in
    // every case, so the offset is added as text and does not shift the time.
    const std::vector<OffsetCase> cases{
        {0, "2026-01-02T03:04:05+00:00"},    {60, "2026-01-02T03:04:05+01:00"},
        {-300, "2026-01-02T03:04:05-05:00"}, {-330, "2026-01-02T03:04:05-05:30"},
        {345, "2026-01-02T03:04:05+05:45"},  {-30, "2026-01-02T03:04:05-00:30"},
        {840, "2026-01-02T03:04:05+14:00"},  {-720, "2026-01-02T03:04:05-12:00"},
    };
    for (const auto& [minutes, expected] : cases) {
        SCOPED_TRACE(minutes);
        EXPECT_EQ(IsoTimeText({2026, 1, 2, 3, 4, 5, minutes}), expected);
    }
}

TEST(FileNameTime, DateAndTimeWithLeadingZeros) {
    EXPECT_EQ(FileNameTime({2026, 12, 16, 8, 15, 3, 60}), "2026-12-16_081503");
    // The year is filled up to four digits, and the offset of -30 leaves no trace in the name.
    EXPECT_EQ(FileNameTime({987, 1, 2, 0, 0, 0, -30}), "0987-01-02_000000");
}

// The fields of a measured row that format 1 had.

TEST(RunFileSettingLine, KeyValueAndTheTrialItTakesEffectFrom) {
    EXPECT_EQ(RunFileSettingLine({"stimulus_color", "#00FF00"}, 7),
              "# setting\tstimulus_color\t#00FF00\tfrom_trial\t7\n");
}

struct EndCase {
    RunEndReason reason;
    const char* expected;
};

TEST(RunFileEndLine, HowWhenAndTheCounts) {
    // The first case spells out the whole line; the others stop after "at", as they differ in the
    // reason's word alone.
    const std::vector<EndCase> cases{
        {RunEndReason::Complete,
         "# end\tcomplete\tat\t2026-12-16T07:15:03.042Z\tmeasured\t30\t"
         "early_releases\t2\tabandoned\t1\trefresh_rate_measured_hz\t60.100\n"},
        {RunEndReason::NewMeasurement, "# end\tnew_measurement\tat"},
        {RunEndReason::WindowClosed, "# end\twindow_closed\tat"},
        {RunEndReason::TerminationSignal, "# end\tsignal\tat"},
    };
    for (const auto& [reason, expected] : cases) {
        SCOPED_TRACE(expected);
        // The numbers are, in order, the measured trials, the early releases, the abandoned trials
        // and the measured rate, which is printed with three decimals.
        const RunEnd end{reason, SampleHeader().Anchor.UtcSinceEpoch, 30, 2, 1, 60.1};
        EXPECT_TRUE(RunFileEndLine(end).starts_with(expected)) << RunFileEndLine(end);
    }
}

struct UtcCase {
    std::chrono::nanoseconds sinceEpoch;
    const char* expected;
};

TEST(UtcTimeText, MillisecondsCutNotRounded) {
    using std::chrono::hours;
    // Cutting goes towards the earlier millisecond on both sides of 1970: 999,999 ns is still
    // .000, and -1 ns belongs to the last millisecond of 1969. A plain integer division would cut
    // -1 ns to 0 and give 1970.
    const std::vector<UtcCase> cases{
        {nanoseconds(0), "1970-01-01T00:00:00.000Z"},
        {nanoseconds(999'999), "1970-01-01T00:00:00.000Z"},
        {milliseconds(1'001), "1970-01-01T00:00:01.001Z"},
        {nanoseconds(-1), "1969-12-31T23:59:59.999Z"},
        // 2028-02-29T23:59:59.999Z, a leap day
        {milliseconds(1'835'481'599'999), "2028-02-29T23:59:59.999Z"},
    };
    for (const auto& [sinceEpoch, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(UtcTimeText(sinceEpoch), expected);
    }
}

TEST(ChangedSettings, OnlyWhatDiffersInTheHeadersOrder) {
    const RunSettings before = SampleHeader().Settings;
    RunSettings now = before;
    EXPECT_TRUE(ChangedSettings(before, now).empty());
    // Set in another order than the one expected below, so the result cannot simply follow the
    // order of the assignments.
    now.PreciseTiming = true;
    now.DelayForStimulusShowupEnd = 5000;
    // The red part is the lowest byte of the number: 255 is 0x0000FF and is written #FF0000.
    now.StimulusColor = 255;
    const std::vector<SettingText> changed = ChangedSettings(before, now);
    ASSERT_EQ(changed.size(), 3U);
    EXPECT_EQ(changed[0].Key, "delay_for_stimulus_showup_end");
    EXPECT_EQ(changed[0].Value, "5000");
    EXPECT_EQ(changed[1].Key, "stimulus_color");
    EXPECT_EQ(changed[1].Value, "#FF0000");
    EXPECT_EQ(changed[2].Key, "precise_timing");
    EXPECT_EQ(changed[2].Value, "1");
}

} // namespace
} // namespace kelvora
