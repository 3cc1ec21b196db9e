#include "platform/windows/RawInputThread.h"

#include <thread>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "clock/Clock.h"
#include "platform/windows/CompositorTiming.h"
#include "platform/windows/RaisedThreadPriority.h"

namespace kelvora {
namespace {

// Wine grants every request for a multimedia task with a handle of its own making; Windows
// grants it where its scheduler runs, else the thread priority.
TEST(RaisedThreadPriority, SaysWhatWasGrantedAndUnderWhom) {
    const bool underWine = CompositorTimingIsMadeUp();
    InputThreadPriority granted;
    std::thread([&] { granted = RaisedThreadPriority(underWine).Granted(); }).join();
    EXPECT_NE(granted.Scheduling, ThreadScheduling::Normal);
    EXPECT_EQ(granted.UnderWine, underWine);
    if (underWine) {
        EXPECT_EQ(granted.Scheduling, ThreadScheduling::MultimediaTask);
    }
}

TEST(RawInputThread, StartsRaisedAndStopsWithoutAWindowOfTheToolkit) {
    int argc = 0;
    const QCoreApplication application(argc, nullptr);
    const SteadyClock clock;
    const bool underWine = CompositorTimingIsMadeUp();
    std::unique_ptr<RawInputThread> thread = RawInputThread::Start(clock, underWine);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(thread->Priority().Scheduling, ThreadScheduling::Normal);
    EXPECT_EQ(thread->Priority().UnderWine, underWine);
    // No button message of a window was seen, so no raw report stands for the event.
    EXPECT_EQ(thread->TakeArrival({1, ButtonTransition::Press, 0}), std::nullopt);
    thread.reset();
}

} // namespace
} // namespace kelvora
