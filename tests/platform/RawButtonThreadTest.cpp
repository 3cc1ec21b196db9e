#include "platform/x11/RawButtonThread.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "TemporaryFolder.h"
#include "WaitFor.h"
#include "XServerSession.h"
#include "clock/Clock.h"
#include "platform/x11/XcbConnection.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using e2e::Bracket;

constexpr std::uint8_t Left = 1;
constexpr std::uint8_t Right = 3;
// Long enough for a busy machine to schedule the thread; the wait ends as soon as it logged.
constexpr auto LogTimeout = 5s;

class RawButtonThreadOnXvfb : public testing::Test {
protected:
    void SetUp() override {
        // The thread connects to the display of the environment, as the program does.
        setenv("DISPLAY", session_.DisplayName().c_str(), 1);
        thread_ =
            RawButtonThread::Start(clock_, [](pthread_t, pid_t) { return InputThreadPriority{}; });
        ASSERT_NE(thread_, nullptr) << "Xvfb offers no raw events";
    }

    // The arrival of the event the server took inside the bracket: its server time is one of
    // the bracket's milliseconds, since Xvfb stamps events from our clock. Waits for the thread
    // to log it when asked to.
    std::optional<std::chrono::nanoseconds> TakeLogged(std::uint8_t button,
                                                       ButtonTransition transition,
                                                       const Bracket& bracket, bool wait = true) {
        const auto first = std::chrono::floor<std::chrono::milliseconds>(bracket.before);
        const auto last = std::chrono::floor<std::chrono::milliseconds>(bracket.after);
        std::optional<std::chrono::nanoseconds> arrival;
        e2e::WaitFor(
            [&] {
                for (auto ms = first; ms <= last && !arrival; ms += 1ms) {
                    arrival = thread_->TakeArrival(
                        {button, transition, static_cast<ServerMilliseconds>(ms.count())});
                }
                return arrival.has_value();
            },
            wait ? LogTimeout : 0ms, 1ms);
        return arrival;
    }

    e2e::TemporaryFolder logs_;
    e2e::XServerSession session_{e2e::DisplayServer::Xvfb, logs_.Path()};
    SteadyClock clock_;
    std::unique_ptr<RawButtonThread> thread_;
};

TEST_F(RawButtonThreadOnXvfb, LogsEachButtonEventAfterTheServerTookIt) {
    e2e::XDriver& driver = session_.Driver();
    for (const std::uint8_t button : {Left, Right}) {
        SCOPED_TRACE(static_cast<int>(button));
        for (const ButtonTransition transition :
             {ButtonTransition::Press, ButtonTransition::Release}) {
            const Bracket injected = transition == ButtonTransition::Press
                                         ? driver.PressButton(button)
                                         : driver.ReleaseButton(button);
            const auto arrival = TakeLogged(button, transition, injected);
            ASSERT_TRUE(arrival) << "not logged";
            // Read off the connection after the server had it from the injection.
            EXPECT_GE(*arrival, injected.before);
            // One event for one injection, whichever devices the server passed it through.
            EXPECT_FALSE(TakeLogged(button, transition, injected, false)) << "logged twice";
        }
    }
}

// The user's mapping as the server keeps it: entry i for the physical button i + 1.
std::vector<std::uint8_t> PointerMapping(xcb_connection_t* connection) {
    const XcbReply<xcb_get_pointer_mapping_reply_t> reply{
        xcb_get_pointer_mapping_reply(connection, xcb_get_pointer_mapping(connection), nullptr)};
    const std::uint8_t* map = xcb_get_pointer_mapping_map(reply.get());
    return {map, map + xcb_get_pointer_mapping_map_length(reply.get())};
}

TEST_F(RawButtonThreadOnXvfb, FollowsAMappingChangedWhileItRuns) {
    const XcbConnection connection = ConnectToDisplay();
    ASSERT_TRUE(connection);
    std::vector<std::uint8_t> leftHanded = PointerMapping(connection.get());
    ASSERT_GE(leftHanded.size(), 3U);
    std::swap(leftHanded[0], leftHanded[2]);
    const XcbReply<xcb_set_pointer_mapping_reply_t> set{xcb_set_pointer_mapping_reply(
        connection.get(),
        xcb_set_pointer_mapping(connection.get(), static_cast<std::uint8_t>(leftHanded.size()),
                                leftHanded.data()),
        nullptr)};
    ASSERT_TRUE(set && set->status == XCB_MAPPING_STATUS_SUCCESS);

    // The server tells the thread of the change before it sends the next event.
    const Bracket pressed = session_.Driver().PressButton(Left);
    EXPECT_TRUE(TakeLogged(Right, ButtonTransition::Press, pressed))
        << "the first physical button is the right one now";
    EXPECT_FALSE(TakeLogged(Left, ButtonTransition::Press, pressed, false));
}

// Motion before a start or after a stop is not asked of the server; between them every report
// is kept, each read after the motion that made it.
TEST_F(RawButtonThreadOnXvfb, KeepsMotionArrivalsOnlyWhileAsked) {
    e2e::XDriver& driver = session_.Driver();
    // Every motion the server took before a press was read no later than the press.
    const auto moveThenWaitForThePress = [&](int moves, int from) {
        for (int i = 0; i < moves; ++i) {
            driver.MovePointer(100 + from + i, 100);
        }
        const Bracket pressed = driver.PressButton(Left);
        ASSERT_TRUE(TakeLogged(Left, ButtonTransition::Press, pressed));
        const Bracket released = driver.ReleaseButton(Left);
        ASSERT_TRUE(TakeLogged(Left, ButtonTransition::Release, released));
    };
    EXPECT_TRUE(thread_->ReadsMotion());
    moveThenWaitForThePress(5, 0);

    const std::chrono::nanoseconds started = clock_.Now();
    thread_->StartMotionArrivals();
    moveThenWaitForThePress(20, 10);
    const std::vector<std::chrono::nanoseconds> kept = thread_->StopMotionArrivals();
    ASSERT_EQ(kept.size(), 20U) << "one arrival for each motion";
    EXPECT_GE(kept.front(), started);
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));

    moveThenWaitForThePress(5, 40);
    thread_->StartMotionArrivals();
    EXPECT_TRUE(thread_->StopMotionArrivals().empty()) << "motion after the stop kept";
}

} // namespace
} // namespace kelvora
