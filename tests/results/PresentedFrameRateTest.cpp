/*
 * Feeds lists of presentation reports to a PresentedFrameRate and compares the rate it works out
 * with the expected one. The reports are added in order, then Hz() is asked once they are all in;
 * an empty result means there was not enough to measure.
 */
#include "results/PresentedFrameRate.h"

#include <chrono>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

// Without a stamp the report's FrameStamp is left as it was constructed, which is how a frame with
// a counter but no time is made.
PresentationReport PresentedAt(OnsetSource source, std::optional<std::uint64_t> counter,
                               std::optional<std::int64_t> stampUs) {
    PresentationReport report;
    report.Source = source;
    report.FrameCounter = counter;
    if (stampUs) {
        report.FrameStamp = std::chrono::microseconds(*stampUs);
    }
    return report;
}

struct FrameRateCase {
    const char* name;
    std::vector<PresentationReport> reports;
    std::optional<double> hz;
};

// Frames between the first and the last over the time between: 50 Hz claimed, 60.1 Hz kept.
TEST(PresentedFrameRate, FromTheFirstAndTheLastFrame) {
    constexpr auto Frame = OnsetSource::PresentedFrame;
    // In SixtyPointOne, 701 - 100 = 601 frames in 11 - 1 = 10 s give 60.1 Hz. The frame in between
    // would give 300 frames in 2 s, 150 Hz, so a rate taken from neighbouring frames fails here.
    // The fallback and polled reports carry counters that would spoil the 60 frames in 1 s if they
    // were counted.
    const std::vector<FrameRateCase> cases{
        {"None", {}, std::nullopt},
        {"One", {PresentedAt(Frame, 100, 1'000'000)}, std::nullopt},
        {"SixtyPointOne",
         {PresentedAt(Frame, 100, 1'000'000), PresentedAt(Frame, 400, 3'000'000),
          PresentedAt(Frame, 701, 11'000'000)},
         60.1},
        {"OnlyPresentedFramesCount",
         {PresentedAt(OnsetSource::Fallback, 1, 0), PresentedAt(Frame, 100, 1'000'000),
          PresentedAt(OnsetSource::ClassicPoll, 5000, 2'000'000),
          PresentedAt(Frame, 160, 2'000'000)},
         60.0},
        {"AFrameWithoutItsStampCountsNot",
         {PresentedAt(Frame, 100, 1'000'000), PresentedAt(Frame, 160, std::nullopt)},
         std::nullopt},
        {"TheSameFrameTwice",
         {PresentedAt(Frame, 100, 1'000'000), PresentedAt(Frame, 100, 1'000'000)},
         std::nullopt},
    };
    for (const FrameRateCase& c : cases) {
        SCOPED_TRACE(c.name);
        PresentedFrameRate rate;
        for (const PresentationReport& report : c.reports) {
            rate.Add(report);
        }
        // Stops the test on a mismatch, so that the rate is not read below when there is none.
        ASSERT_EQ(rate.Hz().has_value(), c.hz.has_value());
        if (c.hz) {
            EXPECT_NEAR(*rate.Hz(), *c.hz, 1e-9);
        }
    }
}

} // namespace
} // namespace kelvora
