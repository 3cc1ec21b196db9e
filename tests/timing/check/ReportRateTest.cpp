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
using std::chrono::nanoseconds;

// Arrivals of a mouse polled every interval, each held up by the input thread for up to jitter,
// with a pause of the hand every pauseEvery reports.
std::vector<nanoseconds> MotionArrivals(microseconds interval, microseconds jitter, int count,
                                        int pauseEvery = 0) {
    std::mt19937 random(5);
    std::uniform_int_distribution<std::int64_t> delay(0, nanoseconds(jitter).count());
    std::vector<nanoseconds> arrivals;
    nanoseconds poll = std::chrono::hours(2);
    for (int i = 0; i < count; ++i) {
        poll += interval;
        if (pauseEvery > 0 && i % pauseEvery == 0) {
            poll += std::chrono::milliseconds(300);
        }
        arrivals.push_back(poll + nanoseconds(delay(random)));
    }
    return arrivals;
}

struct RateCase {
    std::string name;
    std::vector<nanoseconds> arrivals;
    std::optional<int> rateClass;
    Verdict judgement;
    std::string value;
};

TEST(ReportRate, ClassAndVerdictFromArrivals) {
    const std::vector<RateCase> cases{
        {"125 Hz", MotionArrivals(microseconds(8000), microseconds(300), 400), 125,
         Verdict::Caution, "125 Hz, a report every 8"},
        {"250 Hz with pauses", MotionArrivals(microseconds(4000), microseconds(200), 600, 50), 250,
         Verdict::Good, "250 Hz, a report every 4"},
        {"500 Hz", MotionArrivals(microseconds(2000), microseconds(100), 600), 500, Verdict::Good,
         "500 Hz, a report every 2"},
        {"1000 Hz", MotionArrivals(microseconds(1000), microseconds(50), 1000), 1000, Verdict::Good,
         "1000 Hz, a report every 1"},
        {"no class near", MotionArrivals(microseconds(6000), microseconds(10), 400), std::nullopt,
         Verdict::Caution, "167 Hz, a report every 6"},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ReportRate> rate = MeasureReportRate(c.arrivals);
        ASSERT_TRUE(rate.has_value());
        EXPECT_EQ(rate->RateClass, c.rateClass);
        const ReportLine line = AssessReportRate(rate);
        EXPECT_EQ(line.Judgement, c.judgement);
        EXPECT_EQ(line.Value.rfind(c.value, 0), 0U) << line.Value;
    }
}

TEST(ReportRate, MeaningSaysHowLongAPressCanWait) {
    const ReportLine line = AssessReportRate(
        MeasureReportRate(MotionArrivals(microseconds(8000), microseconds(0), 300)));
    EXPECT_EQ(line.Quantity, ReportQuantity::MouseReportRate);
    EXPECT_EQ(line.Meaning, "A press can wait up to 8.00 ms before the computer learns of it, "
                            "4.00 ms on average with an SD of 2.31 ms added to each reaction "
                            "time.");
}

TEST(ReportRate, TooLittleMotionIsNotMeasured) {
    // Reports with the hand pausing between each: no steady motion to time.
    EXPECT_FALSE(MeasureReportRate(MotionArrivals(microseconds(1000), microseconds(0), 500, 1)));
    EXPECT_FALSE(MeasureReportRate(
        MotionArrivals(microseconds(1000), microseconds(0), MinimumReportIntervals)));
    EXPECT_EQ(AssessReportRate(std::nullopt).Judgement, Verdict::NotMeasured);
}

} // namespace
} // namespace kelvora
