#include "sensor/StreamTime.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

using std::chrono::nanoseconds;

// A day's uptime, as a real cycle's moment is.
constexpr nanoseconds CycleMoment = std::chrono::hours(26);

struct StreamTimeCase {
    std::string name;
    StreamTimeReport report;
    // How long before the cycle a capture's first frame reached the device.
    std::optional<nanoseconds> delay;
};

TEST(StreamTime, PlacesTheFirstFrameBeforeACaptureCycleAndAfterAPlaybackCycle) {
    const std::vector<StreamTimeCase> cases{
        {"a virtual device: the cycle's own moment",
         {CycleMoment, 1, 48000, 0, 0, 48000},
         nanoseconds(0)},
        {"a card's period and headroom",
         {CycleMoment, 1, 48000, 288, 0, 48000},
         nanoseconds(6000000)},
        // The converter counts in the stream's frames, the graph in its own.
        {"a graph at 44.1 kHz resampled to 48 kHz",
         {CycleMoment, 1, 44100, 441, 48, 48000},
         nanoseconds(11000000)},
        // A user's offset may make the delay negative.
        {"a delay offset beyond the device's",
         {CycleMoment, 1, 48000, -48, 0, 48000},
         nanoseconds(-1000000)},
        {"a delay in nanoseconds", {CycleMoment, 1, 1000000000, 2500, 0, 48000}, nanoseconds(2500)},
        {"no graph rate yet", {CycleMoment, 0, 0, 288, 0, 48000}, std::nullopt},
    };
    for (const StreamTimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StreamDelay(c.report), c.delay);
        if (c.delay) {
            EXPECT_EQ(CapturedAt(c.report), CycleMoment - *c.delay);
            EXPECT_EQ(PlayedAt(c.report), CycleMoment + *c.delay);
        } else {
            EXPECT_EQ(CapturedAt(c.report), std::nullopt);
            EXPECT_EQ(PlayedAt(c.report), std::nullopt);
        }
    }
}

// A graph at another rate than the stream counts its ticks in its own; the stream's converter
// resamples, and the recording counts the stream's frames.
TEST(StreamTime, CountsTheGraphsTicksInTheStreamsFrames) {
    struct Case {
        std::string name;
        std::int64_t ticks;
        StreamTimeReport report;
        std::optional<double> frames;
    };
    const std::vector<Case> cases{
        {"one rate", 256, {CycleMoment, 1, 48000, 0, 0, 48000}, 256},
        {"a graph at 44.1 kHz", 128, {CycleMoment, 1, 44100, 0, 32, 48000}, 128 * 48000.0 / 44100},
        {"an hour of a graph at 96 kHz",
         345'600'000,
         {CycleMoment, 1, 96000, 0, 0, 48000},
         172'800'000},
        {"no graph rate yet", 256, {CycleMoment, 0, 0, 0, 0, 48000}, std::nullopt},
        {"no stream rate yet", 256, {CycleMoment, 1, 48000, 0, 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> frames = StreamFramesOf(c.ticks, c.report);
        ASSERT_EQ(frames.has_value(), c.frames.has_value());
        if (frames) {
            EXPECT_NEAR(*frames, *c.frames, 1e-6);
        }
    }
}

} // namespace
} // namespace kelvora
