/*
 * Checks a log that keeps arrival times only between Start and Stop, where Stop ends the recording
 * and hands over what was kept. Start empties the log, and a fixed capacity bounds it.
 */
#include "timing/MotionArrivalLog.h"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// The second Stop comes without a new Start and gives an empty list.
TEST(MotionArrivalLog, KeepsOnlyWhatCameWhileRecording) {
    MotionArrivalLog log;
    log.Add(1ms);
    EXPECT_FALSE(log.Recording());
    log.Start();
    log.Add(2ms);
    log.Add(3ms);
    EXPECT_EQ(log.Stop(), (std::vector<nanoseconds>{2ms, 3ms}));
    log.Add(4ms);
    EXPECT_TRUE(log.Stop().empty());
}

TEST(MotionArrivalLog, ANewRecordingForgetsTheLast) {
    MotionArrivalLog log;
    log.Start();
    log.Add(2ms);
    log.Start();
    log.Add(5ms);
    EXPECT_EQ(log.Stop(), std::vector<nanoseconds>{5ms});
}

// The loop adds one time more than fits. The newest is dropped, not the oldest, so the last one
// kept is Capacity - 1.
TEST(MotionArrivalLog, StopsKeepingWhenFull) {
    MotionArrivalLog log;
    log.Start();
    for (std::size_t i = 0; i <= MotionArrivalLog::Capacity; ++i) {
        log.Add(nanoseconds(i));
    }
    const std::vector<nanoseconds> kept = log.Stop();
    ASSERT_EQ(kept.size(), MotionArrivalLog::Capacity);
    EXPECT_EQ(kept.back(), nanoseconds(MotionArrivalLog::Capacity - 1));
}

} // namespace
} // namespace kelvora
