/*
 * Checks how a mouse's report rate is worked out from the times its motion arrives, and what the
 * report line says of it. Arrivals turns a described Motion into a made-up series of arrival
 * times, MeasureReportRate takes a rate from them or nothing, and AssessReportRate words the
 * verdict. The last test goes through MouseReportRateLine instead, which also needs the kind of
 * display server to explain a missing rate.
 */
#include "timing/check/ReportRate.h"

#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A mouse polled every Interval while the hand moves it, as the input thread sees it.
struct Motion {
    // The cases below fill these fields by position, so a new field belongs at the end.
    microseconds Interval{};
    // How long the input thread may be held up before it reads a report, evenly spread.
    microseconds Jitter{};
    int Reports = 0;
    // The hand pauses for 300 ms before every PauseEvery-th report.
    int PauseEvery = 0;
    // Reports that come in one read of the connection, stamped alike.
    int PerRead = 1;
    // Every BurstEvery-th report the thread is held up for BurstLength reports, which it then
    // reads at once.
    int BurstEvery = 0;
    // Must be at least 1 when BurstEvery is set, as must PerRead, or Arrivals would never get past
    // the report it stands at.
    int BurstLength = 0;
};

// Works in two passes: first the times at which the mouse is polled, then the reads that collect
// one or more of those reports. Keep Jitter no larger than Interval, or a later read could be
// stamped before an earlier one.
std::vector<nanoseconds> Arrivals(const Motion& motion) {
    // The fixed seed gives the same delays on every run with the same standard library.
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int64_t> delay(0, nanoseconds(motion.Jitter).count());
    std::vector<nanoseconds> polls;
    nanoseconds poll = std::chrono::hours(2);
    for (int i = 0; i < motion.Reports; ++i) {
        poll += motion.Interval;
        // Holds for report 0 too, where the pause merely moves the whole series.
        if (motion.PauseEvery > 0 && i % motion.PauseEvery == 0) {
            poll += milliseconds(300);
        }
        polls.push_back(poll);
    }
    std::vector<nanoseconds> arrivals;
    for (std::size_t first = 0; first < polls.size();) {
        // Only a read that starts on a multiple of BurstEvery becomes a burst. With 20 and 6,
        // reports 20 to 25 share one read, 26 to 39 come singly and 40 starts the next burst.
        const bool burst = motion.BurstEvery > 0 && first > 0 &&
                           first % static_cast<std::size_t>(motion.BurstEvery) == 0;
        // The last read is cut to the reports that remain.
        const std::size_t count = std::min<std::size_t>(burst ? motion.BurstLength : motion.PerRead,
                                                        polls.size() - first);
        // The read comes after the last report it brings.
        const nanoseconds read = polls[first + count - 1] + nanoseconds(delay(random));
        // Reports of one read get the same stamp, so 1000 Hz read two at a time shows gaps of 0
        // and about 2 ms, and must still be classed as 1000 Hz.
        arrivals.insert(arrivals.end(), count, read);
        first += count;
    }
    return arrivals;
}

struct RateCase {
    std::string name;
    Motion motion;
    // Empty when a rate was measured but fits no class: 6 ms gives 167 Hz, which is a Caution and
    // not a missing measurement.
    std::optional<int> rateClass;
    Verdict judgement;
    std::string value;
};

TEST(ReportRate, ClassAndVerdictFromArrivals) {
    const std::vector<RateCase> cases{
        {"125 Hz",
         {microseconds(8000), microseconds(300), 400},
         125,
         Verdict::Caution,
         "125 Hz, a report every 8"},
        {"125 Hz with pauses",
         {microseconds(8000), microseconds(1500), 600, 40},
         125,
         Verdict::Caution,
         "125 Hz, a report every 8"},
        {"250 Hz with pauses",
         {microseconds(4000), microseconds(200), 600, 50},
         250,
         Verdict::Good,
         "250 Hz, a report every 4"},
        {"500 Hz",
         {microseconds(2000), microseconds(100), 600},
         500,
         Verdict::Good,
         "500 Hz, a report every 2"},
        {"500 Hz with the thread held up",
         {microseconds(2000), microseconds(100), 600, 0, 1, 20, 6},
         500,
         Verdict::Good,
         "500 Hz, a report every 2"},
        {"1000 Hz",
         {microseconds(1000), microseconds(50), 1000},
         1000,
         Verdict::Good,
         "1000 Hz, a report every 1"},
        {"1000 Hz read two at a time",
         {microseconds(1000), microseconds(50), 1000, 0, 2},
         1000,
         Verdict::Good,
         "1000 Hz, a report every 1"},
        {"1000 Hz read in bursts",
         {microseconds(1000), microseconds(50), 2000, 0, 1, 5, 4},
         1000,
         Verdict::Good,
         "1000 Hz, a report every 1"},
        {"1000 Hz read two at a time with pauses",
         {microseconds(1000), microseconds(50), 1500, 100, 2},
         1000,
         Verdict::Good,
         "1000 Hz, a report every 1"},
        {"no class near",
         {microseconds(6000), microseconds(10), 400},
         std::nullopt,
         Verdict::Caution,
         "167 Hz, a report every 6"},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ReportRate> rate = MeasureReportRate(Arrivals(c.motion));
        // Guards the dereferences below; a failure here ends the test, leaving the later cases
        // unrun.
        ASSERT_TRUE(rate.has_value());
        EXPECT_EQ(rate->RateClass, c.rateClass);
        const ReportLine line = AssessReportRate(rate);
        EXPECT_EQ(line.Judgement, c.judgement);
        // A test for the beginning only, since the digits that follow depend on the jitter.
        EXPECT_EQ(line.Value.rfind(c.value, 0), 0U) << line.Value;
    }
}

// A press falls anywhere within an interval, so the mean wait is half of it and the SD is the
// interval divided by the root of 12: 8 ms gives 4.00 and 2.31 ms. Zero jitter keeps these figures
// exact.
TEST(ReportRate, MeaningSaysHowLongAPressCanWait) {
    const ReportLine slow =
        AssessReportRate(MeasureReportRate(Arrivals({microseconds(8000), microseconds(0), 300})));
    EXPECT_EQ(slow.Quantity, ReportQuantity::MouseReportRate);
    EXPECT_EQ(slow.Meaning, "A press can wait up to 8.00 ms before the computer learns of it, "
                            "4.00 ms on average with an SD of 2.31 ms added to each reaction "
                            "time. A mouse that reports at 1000 Hz keeps it to 1 ms at most.");
    // At 1000 Hz the advice to use a faster mouse must be gone.
    const ReportLine fast =
        AssessReportRate(MeasureReportRate(Arrivals({microseconds(1000), microseconds(0), 300})));
    EXPECT_EQ(fast.Meaning, "A press can wait up to 1.00 ms before the computer learns of it, "
                            "0.50 ms on average with an SD of 0.29 ms added to each reaction "
                            "time.");
}

TEST(ReportRate, TooLittleMotionIsNotMeasured) {
    // As many reports as the minimum number of intervals leave one interval too few, and 500
    // reports in a single read leave no gap but zero.
    const std::vector<std::pair<std::string, Motion>> cases{
        // The hand pausing before each report: no steady motion to time.
        {"pauses between all", {microseconds(1000), microseconds(0), 500, 1}},
        {"one report too few",
         {microseconds(1000), microseconds(0), static_cast<int>(MinimumReportIntervals)}},
        // Many reports in few reads tell no interval of their own.
        {"all in one read", {microseconds(1000), microseconds(0), 500, 0, 500}},
        {"none", {microseconds(1000), microseconds(0), 0}},
    };
    for (const auto& [name, motion] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(MeasureReportRate(Arrivals(motion)));
    }
    EXPECT_EQ(AssessReportRate(std::nullopt).Judgement, Verdict::NotMeasured);
}

// Each way of measuring nothing says why.
TEST(ReportRate, LineSaysWhyNothingWasTimed) {
    // Arrivals that are absent and arrivals that are empty mean different things: nobody read the
    // motion, or the mouse stayed still. Only in the absent case do these rows vary the server,
    // which then decides the reason given.
    struct ReasonCase {
        std::string name;
        std::optional<std::vector<nanoseconds>> arrivals;
        DisplayServerKind server;
        std::string meaningPart;
    };
    const std::vector<ReasonCase> cases{
        {"no thread reads motion", std::nullopt, DisplayServerKind::X11, "No input thread"},
        {"a compositor without input times", std::nullopt, DisplayServerKind::Wayland,
         "zwp_input_timestamps_v1"},
        {"not moved", std::vector<nanoseconds>{}, DisplayServerKind::X11, "was not moved"},
        {"moved too little", Arrivals({microseconds(8000), microseconds(0), 50}),
         DisplayServerKind::X11, "not moved steadily for long enough"},
    };
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.name);
        TimingMeasurements m;
        m.MotionArrivals = c.arrivals;
        TimingFacts facts;
        facts.Server = c.server;
        const ReportLine line = MouseReportRateLine(m, facts);
        EXPECT_EQ(line.Judgement, Verdict::NotMeasured);
        EXPECT_NE(line.Meaning.find(c.meaningPart), std::string::npos) << line.Meaning;
    }
}

} // namespace
} // namespace kelvora
