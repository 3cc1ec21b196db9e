/*
 * Checks how ALSA statuses become stamps that pair a frame number with a time, and how frames lost
 * to an overrun are counted. Place turns one status and the count of frames read into a stamp, or
 * into none when the status cannot be trusted to place a frame. Restarted takes the first status
 * after an overrun and returns the frames lost since the last stamp. Both depend on what the
 * object remembers, so the order of calls matters: stamps before the overrun, then Restarted, then
 * Place with the lost frames included in the count.
 */
#include "sensor/AlsaStatusStamps.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// This makes 48 frames to a millisecond, so 10 ms is 480 frames and 100 ms is 4800.
constexpr double StampRate = 48000;

struct StatusStep {
    AlsaStatus status;
    std::int64_t framesRead = 0;
    // Empty when the status must give no stamp.
    std::optional<FrameStamp> expected;
};

struct StatusCase {
    std::string name;
    FrameTiming timing = FrameTiming::StatusTimes;
    std::vector<StatusStep> steps;
};

// Each status in turn, with the stamp it must give or none.
TEST(AlsaStatusStamps, PlacesEachStatusOrNone) {
    // With status times the frame is the frames read plus the delay: 256 + 300 = 556. With
    // hardware stamps it is the link time at the stamp rate, whatever was read: 100 ms gives 4800,
    // 100.010 ms gives 4800.48 and so 4800 again, and 31 µs gives 1.488 and so 1. A repeated frame
    // is accepted if its time moved on. A refused status does not become the last stamp: after 20
    // ms, the refused 19 ms leaves a second 20 ms still standing still.
    const std::vector<StatusCase> cases{
        {"the frames not yet read go with the status's time",
         FrameTiming::StatusTimes,
         {{{.SystemTime = milliseconds(1000), .Delay = 300},
           256,
           FrameStamp{556, milliseconds(1000)}},
          {{.SystemTime = milliseconds(1010), .Delay = 300},
           512,
           FrameStamp{812, milliseconds(1010)}}}},
        {"a status without a time, before the driver moved",
         FrameTiming::StatusTimes,
         {{{.SystemTime = nanoseconds(0), .Delay = 256}, 0, std::nullopt},
          {{.SystemTime = milliseconds(5), .Delay = 256}, 0, FrameStamp{256, milliseconds(5)}}}},
        {"a time that goes backwards or stands still",
         FrameTiming::StatusTimes,
         {{{.SystemTime = milliseconds(20), .Delay = 0}, 256, FrameStamp{256, milliseconds(20)}},
          {{.SystemTime = milliseconds(19), .Delay = 0}, 512, std::nullopt},
          {{.SystemTime = milliseconds(20), .Delay = 0}, 512, std::nullopt},
          {{.SystemTime = milliseconds(30), .Delay = 0}, 768, FrameStamp{768, milliseconds(30)}}}},
        {"a frame before the last stamp's",
         FrameTiming::StatusTimes,
         {{{.SystemTime = milliseconds(20), .Delay = 400}, 256, FrameStamp{656, milliseconds(20)}},
          {{.SystemTime = milliseconds(21), .Delay = 0}, 512, std::nullopt}}},
        {"a negative delay",
         FrameTiming::StatusTimes,
         {{{.SystemTime = milliseconds(20), .Delay = -1}, 256, std::nullopt}}},
        {"the link's position at the driver's time, whatever the status's delay",
         FrameTiming::HardwareStamps,
         {{{.SystemTime = milliseconds(900),
            .Delay = 999,
            .LinkTime = milliseconds(100),
            .LinkReadAt = milliseconds(1100)},
           256,
           FrameStamp{4800, milliseconds(1100)}},
          {{.LinkTime = microseconds(100'010), .LinkReadAt = microseconds(1'100'010)},
           512,
           FrameStamp{4800, microseconds(1'100'010)}}}},
        {"a link time between two frames rounds to the nearer",
         FrameTiming::HardwareStamps,
         {{{.LinkTime = microseconds(31), .LinkReadAt = milliseconds(7)},
           0,
           FrameStamp{1, milliseconds(7)}}}},
        {"a link stamp the driver did not read",
         FrameTiming::HardwareStamps,
         {{{.SystemTime = milliseconds(900), .Delay = 10, .LinkTime = milliseconds(100)},
           256,
           std::nullopt}}},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One object takes all the steps of a case, since a status is judged against the stamps
        // before it.
        AlsaStatusStamps stamps(c.timing, StampRate);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("status " + std::to_string(i));
            const StatusStep& step = c.steps[i];
            const std::optional<FrameStamp> placed = stamps.Place(step.status, step.framesRead);
            // A mismatch ends the test here, so expected holds a value wherever placed does below.
            ASSERT_EQ(placed.has_value(), step.expected.has_value());
            if (placed) {
                EXPECT_EQ(placed->Frame, step.expected->Frame);
                EXPECT_EQ(placed->Time, step.expected->Time);
            }
        }
    }
}

struct RestartCase {
    std::string name;
    FrameTiming timing = FrameTiming::StatusTimes;
    // Before the overrun, if any.
    std::optional<AlsaStatus> before;
    std::int64_t readBefore = 0;
    AlsaStatus restart;
    // Frames read up to the restart, without the lost ones.
    std::int64_t readAtRestart = 0;
    // What Restarted must return, which is zero where there is nothing to measure from.
    std::int64_t lost = 0;
    // The stamp of a status after the restart, its frames counted with the lost ones filled.
    AlsaStatus after;
    std::int64_t readAfter = 0;
    std::int64_t frameAfter = 0;
    // Read since the restart, before its first status.
    std::int64_t readInRestart = 0;
};

// The frames an overrun lost are what the time since the last stamp holds beyond the frames
// read, so that those after the restart keep their places.
TEST(AlsaStatusStamps, CountsWhatAnOverrunLost) {
    // In the first link case the last stamp is frame 480 at 1000 ms, so 1100 ms is frame 480 +
    // 4800 = 5280. The link has counted 1 ms, or 48 frames, since the restart, which puts the
    // restart at 5232; 960 were read, so 5232 - 960 = 4272 were lost. At 11 ms the link is 528
    // frames past the restart, giving 960 + 4272 + 528 = 5760. In the last case 10 ms holds 480
    // frames but 960 were read, and the count stops at zero instead of going negative.
    const std::vector<RestartCase> cases{
        {"status times: 100 ms gone, 480 frames of them read",
         FrameTiming::StatusTimes,
         AlsaStatus{.SystemTime = milliseconds(1000), .Delay = 0},
         0,
         {.SystemTime = milliseconds(1100), .Delay = 0},
         480,
         4320,
         {.SystemTime = milliseconds(1110), .Delay = 0},
         4800 + 480,
         5280},
        {"the link counts from the restart",
         FrameTiming::HardwareStamps,
         AlsaStatus{.LinkTime = milliseconds(10), .LinkReadAt = milliseconds(1000)},
         0,
         {.LinkTime = milliseconds(1), .LinkReadAt = milliseconds(1100)},
         960,
         // 4800 frames in the 100 ms, 528 of them before the restart's status.
         4272,
         {.LinkTime = milliseconds(11), .LinkReadAt = milliseconds(1110)},
         960 + 4272 + 256,
         960 + 4272 + 528},
        {"the restart's first status after a period read",
         FrameTiming::StatusTimes,
         AlsaStatus{.SystemTime = milliseconds(1000), .Delay = 0},
         0,
         {.SystemTime = milliseconds(1100), .Delay = 0},
         480,
         // 4800 frames in the 100 ms, 480 + 256 read.
         4064,
         {.SystemTime = milliseconds(1110), .Delay = 0},
         4800 + 480 + 256,
         5536,
         256},
        {"the link after a period read",
         FrameTiming::HardwareStamps,
         AlsaStatus{.LinkTime = milliseconds(10), .LinkReadAt = milliseconds(1000)},
         0,
         {.LinkTime = microseconds(5333), .LinkReadAt = milliseconds(1100)},
         960,
         // 256 frames at the link since the restart at frame 960.
         4800 - (960 + 256 - 480),
         {.LinkTime = microseconds(15333), .LinkReadAt = milliseconds(1110)},
         0,
         960 + 4064 + 736,
         256},
        {"nothing stamped before: nothing to count",
         FrameTiming::StatusTimes,
         std::nullopt,
         0,
         {.SystemTime = milliseconds(1100), .Delay = 0},
         480,
         0,
         {.SystemTime = milliseconds(1110), .Delay = 0},
         960,
         960},
        {"a restart's status without a time",
         FrameTiming::StatusTimes,
         AlsaStatus{.SystemTime = milliseconds(1000), .Delay = 0},
         0,
         {.SystemTime = nanoseconds(0), .Delay = 0},
         480,
         0,
         {.SystemTime = milliseconds(1110), .Delay = 0},
         960,
         960},
        {"no more time than frames: none lost",
         FrameTiming::StatusTimes,
         AlsaStatus{.SystemTime = milliseconds(1000), .Delay = 0},
         0,
         {.SystemTime = milliseconds(1010), .Delay = 0},
         960,
         0,
         {.SystemTime = milliseconds(1020), .Delay = 0},
         1440,
         1440},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.name);
        AlsaStatusStamps stamps(c.timing, StampRate);
        if (c.before) {
            // The stamp has to be accepted, as it is what Restarted measures the gap from.
            ASSERT_TRUE(stamps.Place(*c.before, c.readBefore));
        }
        // The last argument is the total read by the time of the restart's status, so it exceeds
        // the second one by whatever was read since the restart.
        EXPECT_EQ(stamps.Restarted(c.restart, c.readAtRestart, c.readAtRestart + c.readInRestart),
                  c.lost);
        // The link's own count begins again at a restart, falling from 10 ms to 1 ms in one case,
        // and later stamps must still be accepted and land after the lost frames.
        const std::optional<FrameStamp> placed = stamps.Place(c.after, c.readAfter);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->Frame, c.frameAfter);
    }
}

} // namespace
} // namespace kelvora
