/*
 * Checks the arithmetic that places a flushed picture on a compositor's refresh grid. A timing
 * report is first judged usable or not, then the grid it describes is extended forwards or
 * backwards from its last blank to find the frame that shows a flush. A separate conversion moves
 * performance counter values onto the program's own clock. All inputs are fixed constants, so no
 * compositor or real clock takes part.
 */
#include "timing/CompositionOnset.h"

#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "ClockFacts.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;
using test::SixtyHertzFrame;

// Well away from zero, so that moments before the blank remain positive times.
constexpr nanoseconds Blank = 100s;
// The two counters differ on purpose: an expected frame number such as 6001 can only come from the
// refresh counter, not from the 5400 frames.
constexpr CompositionTiming Composing{Blank, SixtyHertzFrame, 6000, 5400};

CompositionTiming WithPeriod(nanoseconds period) {
    CompositionTiming timing = Composing;
    timing.RefreshPeriod = period;
    return timing;
}

CompositionTiming WithCounters(std::uint64_t refreshes, std::uint64_t frames) {
    CompositionTiming timing = Composing;
    timing.RefreshCount = refreshes;
    timing.FrameCount = frames;
    return timing;
}

// QueriedAt is when the report was read; with the blank's time it gives the report's age.
struct CheckRow {
    std::string Name;
    CompositionTiming Timing;
    nanoseconds QueriedAt;
    CompositionCheck Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing row by its name instead
// of its raw bytes.
void PrintTo(const CheckRow& row, std::ostream* out) {
    *out << row.Name;
}

class CompositionReport : public testing::TestWithParam<CheckRow> {};

TEST_P(CompositionReport, IsTrustedOnlyWhereItCanPlaceAFrame) {
    const CheckRow& row = GetParam();
    EXPECT_EQ(CheckCompositionTiming(row.Timing, row.QueriedAt), row.Expected);
}

using Check = CompositionCheck;

// Both ranges include their ends: a period from 4 ms to 40 ms, and a blank from 0 to 100 ms old.
// The rows one nanosecond outside pin each end. Counters are refused only when both are zero.
INSTANTIATE_TEST_SUITE_P(
    Table, CompositionReport,
    testing::Values(
        CheckRow{"Composing", Composing, Blank + 5ms, Check::Usable},
        CheckRow{"ReadOnTheBlank", Composing, Blank, Check::Usable},
        // Wine's: 60 Hz, the blank at the moment of asking, counters that never move.
        CheckRow{"WinesMadeUpTiming", WithCounters(0, 0), Blank, Check::CountersZero},
        CheckRow{"RefreshesCountedWithoutFrames", WithCounters(6000, 0), Blank, Check::Usable},
        CheckRow{"NoPeriod", WithPeriod(0ns), Blank, Check::PeriodOutOfRange},
        CheckRow{"FasterThan250Hertz", WithPeriod(4ms - 1ns), Blank, Check::PeriodOutOfRange},
        CheckRow{"At250Hertz", WithPeriod(4ms), Blank, Check::Usable},
        CheckRow{"At25Hertz", WithPeriod(40ms), Blank, Check::Usable},
        CheckRow{"SlowerThan25Hertz", WithPeriod(40ms + 1ns), Blank, Check::PeriodOutOfRange},
        CheckRow{"BlankAfterTheReading", Composing, Blank - 1ns, Check::VBlankAhead},
        CheckRow{"BlankAtTheDeadline", Composing, Blank + 100ms, Check::Usable},
        CheckRow{"BlankOlderThanTheDeadline", Composing, Blank + 100ms + 1ns, Check::VBlankStale}),
    [](const testing::TestParamInfo<CheckRow>& info) { return info.param.Name; });

// Expected holds the blank that shows the flush, its refresh number, and whether an earlier blank
// had already come at or after the due moment.
struct FrameRow {
    std::string Name;
    nanoseconds Flushed;
    nanoseconds Due;
    CompositionFrame Expected;
};

void PrintTo(const FrameRow& row, std::ostream* out) {
    *out << row.Name;
}

class FrameOfTheFlush : public testing::TestWithParam<FrameRow> {};

// The blank must come strictly after the flush, and its number moves with the grid. A flush at
// Blank - 2 * P + 1ms shows at Blank - P, one refresh before the report, hence 6000 - 1 = 5999.
// The last flag compares that blank with the first one at or after Due: with Due at Blank + P and
// a flush 2 ms later, the picture shows at Blank + 2 * P, so it is late.
TEST_P(FrameOfTheFlush, IsTheFirstBlankAfterIt) {
    const FrameRow& row = GetParam();
    EXPECT_EQ(FrameAfterFlush(Composing, row.Flushed, row.Due), row.Expected);
}

constexpr nanoseconds P = SixtyHertzFrame;

INSTANTIATE_TEST_SUITE_P(
    Table, FrameOfTheFlush,
    testing::Values(
        FrameRow{
            "FlushedAfterTheReportedBlank", Blank + 3ms, Blank + 1ms, {Blank + P, 6001, false}},
        // What reached the compositor on a blank shows at the next one.
        FrameRow{"FlushedOnABlank", Blank + P, Blank + P - 1ms, {Blank + 2 * P, 6002, true}},
        // The report was read a blank after the flush: the grid reaches back.
        FrameRow{"FlushedBeforeTheReportedBlank", Blank - 5ms, Blank - 10ms, {Blank, 6000, false}},
        FrameRow{"FlushedTwoBlanksBefore",
                 Blank - 2 * P + 1ms,
                 Blank - 2 * P + 1ms,
                 {Blank - P, 5999, false}},
        // The timer came two frames late: a blank at or after the due moment came first.
        FrameRow{
            "DueLongBeforeTheFlush", Blank + 1ms, Blank - 2 * P + 1ms, {Blank + P, 6001, true}},
        FrameRow{"DueOnTheBlankThatShowsIt", Blank + 1ms, Blank + P, {Blank + P, 6001, false}},
        FrameRow{
            "PaintedPastTheDueBlank", Blank + P + 2ms, Blank + P, {Blank + 2 * P, 6002, true}}),
    [](const testing::TestParamInfo<FrameRow>& info) { return info.param.Name; });

// CountNow is the counter's reading at the moment our clock read 50 s; Count is the value to
// convert, before or after it.
struct CountRow {
    std::string Name;
    std::int64_t Count;
    std::int64_t CountNow;
    std::int64_t Frequency;
    nanoseconds Expected;
};

void PrintTo(const CountRow& row, std::ostream* out) {
    *out << row.Name;
}

class PerformanceCount : public testing::TestWithParam<CountRow> {};

// The result is 50 s plus the signed distance from CountNow to Count, divided by the frequency.
TEST_P(PerformanceCount, MovesOntoOurClockByOneReadingOfEach) {
    const CountRow& row = GetParam();
    EXPECT_EQ(PerformanceCountOnOurClock(row.Count, row.CountNow, 50s, row.Frequency),
              row.Expected);
}

// Windows 10's counter runs at 10 MHz; older machines count the ACPI timer's 3.579545 MHz.
constexpr std::int64_t TenMegahertz = 10'000'000;
constexpr std::int64_t AcpiTimer = 3'579'545;

// Fractions of a nanosecond are dropped towards zero on both sides of the reading. One ACPI count
// is about 279.4 ns and gives 279; five counts earlier are about 1396.8 ns and give 1396.
INSTANTIATE_TEST_SUITE_P(
    Table, PerformanceCount,
    testing::Values(
        CountRow{"Together", 123'456'789, 123'456'789, TenMegahertz, 50s},
        CountRow{"OneSecondLater", 133'456'789, 123'456'789, TenMegahertz, 51s},
        CountRow{"OneCountEarlier", 123'456'788, 123'456'789, TenMegahertz, 50s - 100ns},
        CountRow{"AcpiTimerLater", 1'000 + 2 * AcpiTimer + 1, 1'000, AcpiTimer, 52s + 279ns},
        CountRow{"AcpiTimerEarlier", 1'000, 1'000 + 3 * AcpiTimer + 5, AcpiTimer, 47s - 1396ns},
        // A day's counts would overflow a product with a billion: whole seconds go first.
        CountRow{"ADayApart", 86'400 * TenMegahertz + 7, 0, TenMegahertz, 50s + 86'400s + 700ns}),
    [](const testing::TestParamInfo<CountRow>& info) { return info.param.Name; });

} // namespace
} // namespace kelvora
