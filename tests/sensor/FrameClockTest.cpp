#include "sensor/FrameClock.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

using std::chrono::nanoseconds;

constexpr double Rate = 48000;
// A day's uptime: the clock's origin as a real one is.
constexpr nanoseconds Uptime = std::chrono::hours(26);

// One stamp per period of 256 frames over a run, from a card whose crystal is driftPpm off and
// whose stamps wobble by the given amounts in turn.
std::vector<FrameStamp> CardStamps(double driftPpm, std::chrono::seconds length,
                                   const std::vector<nanoseconds>& wobble) {
    std::vector<FrameStamp> stamps;
    const double actualRate = Rate * (1 + driftPpm / 1e6);
    const auto periods =
        static_cast<std::int64_t>(static_cast<double>(length.count()) * Rate / 256);
    for (std::int64_t i = 0; i < periods; ++i) {
        const std::int64_t frame = i * 256;
        const auto time =
            Uptime + nanoseconds(std::llround(static_cast<double>(frame) * 1e9 / actualRate));
        stamps.push_back({frame, time + wobble[static_cast<std::size_t>(i) % wobble.size()]});
    }
    return stamps;
}

struct ClockCase {
    std::string name;
    double driftPpm;
    std::vector<nanoseconds> wobble;
    // How far the fitted clock may place the last frame from the card's true time.
    nanoseconds tolerance;
};

TEST(FitFrameClock, RecoversTheCardsClockOverARun) {
    const std::vector<ClockCase> cases{
        {"exact stamps at the nominal rate", 0, {nanoseconds(0)}, nanoseconds(2)},
        // 100 ppm over two minutes is 12 ms: a nominal rate would misplace the last onsets.
        {"fast card", 100, {nanoseconds(0)}, nanoseconds(2)},
        {"slow card", -250, {nanoseconds(0)}, nanoseconds(2)},
        // A wobble's mean cannot be told from a latency: this one has none.
        {"stamps that wobble around the true time",
         60,
         {nanoseconds(0), nanoseconds(40000), nanoseconds(-30000), nanoseconds(-10000)},
         nanoseconds(2000)},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FrameStamp> stamps =
            CardStamps(c.driftPpm, std::chrono::minutes(2), c.wobble);
        const std::optional<FrameClock> clock = FitFrameClock(stamps, Rate);
        ASSERT_TRUE(clock.has_value());
        ASSERT_TRUE(clock->DriftPpm.has_value());
        EXPECT_NEAR(*clock->DriftPpm, c.driftPpm, 0.1);
        const double lastFrame = static_cast<double>(stamps.back().Frame) + 100.5;
        const auto truth =
            Uptime + nanoseconds(std::llround(lastFrame * 1e9 / (Rate * (1 + c.driftPpm / 1e6))));
        EXPECT_LE(std::abs((clock->TimeOf(lastFrame) - truth).count()), c.tolerance.count());
        nanoseconds largestWobble{};
        for (const nanoseconds w : c.wobble) {
            largestWobble = std::max(largestWobble, w < w.zero() ? -w : w);
        }
        EXPECT_NEAR(static_cast<double>(clock->Scatter.count()),
                    static_cast<double>(largestWobble.count()), 10000.0);
    }
}

TEST(FitFrameClock, SingleStampKeepsTheNominalRate) {
    const std::vector<FrameStamp> stamps{{480, Uptime}};
    const std::optional<FrameClock> clock = FitFrameClock(stamps, Rate);
    ASSERT_TRUE(clock.has_value());
    EXPECT_FALSE(clock->DriftPpm.has_value());
    EXPECT_EQ(clock->TimeOf(480 + 48), Uptime + std::chrono::milliseconds(1));
    EXPECT_EQ(clock->TimeOf(480 - 4.8), Uptime - std::chrono::microseconds(100));
}

TEST(FitFrameClock, StampsThatPlaceNothing) {
    const std::vector<std::pair<std::string, std::vector<FrameStamp>>> cases{
        {"no stamps", {}},
        {"all of one frame", {{100, Uptime}, {100, Uptime + nanoseconds(5000)}}},
        {"time running backwards", {{0, Uptime}, {4800, Uptime - std::chrono::milliseconds(100)}}},
    };
    for (const auto& [name, stamps] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FitFrameClock(stamps, Rate).has_value());
    }
    const std::vector<FrameStamp> one{{0, Uptime}};
    EXPECT_FALSE(FitFrameClock(one, 0).has_value());
}

} // namespace
} // namespace kelvora
