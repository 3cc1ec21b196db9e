/*
 * Runs MatchOnsets over a table of recorded events and sensed onsets, and checks the lag given to
 * each event and the number of onsets left over. The rows share one window, so they differ only in
 * their moments and in the order of sensor and program.
 */
#include "sensor/OnsetMatching.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

using std::chrono::milliseconds;
using Lag = std::optional<std::chrono::nanoseconds>;

// The lags follow the recorded events one to one, empty where no onset matched; unexpected counts
// the sensed onsets that no event took.
struct MatchCase {
    std::string name;
    std::vector<std::chrono::nanoseconds> recorded;
    std::vector<std::chrono::nanoseconds> sensed;
    // Sets the lag's sign: sensed minus recorded for SensorAfterProgram (1012 - 1000 = 12),
    // recorded minus sensed for SensorBeforeProgram (1000 - 992 = 8).
    ChainOrder order;
    std::vector<Lag> lags;
    std::size_t unexpected;
};

TEST(MatchOnsets, PairsEachEventWithinTheWindow) {
    // Both ends belong to the window: lags of -5 and 100 match, 101 does not.
    const LagWindow window{milliseconds(-5), milliseconds(100)};
    // Where two onsets fit one event, at 1010 and 1050, the expected lag is the earlier one's. The
    // onset at 992 also lies within 100 ms of the stamp at 1090, yet that event must get 1081.
    const std::vector<MatchCase> cases{
        {"each found",
         {milliseconds(1000), milliseconds(2000)},
         {milliseconds(1012), milliseconds(2015)},
         ChainOrder::SensorAfterProgram,
         {milliseconds(12), milliseconds(15)},
         0},
        {"one missed",
         {milliseconds(1000), milliseconds(2000)},
         {milliseconds(2015)},
         ChainOrder::SensorAfterProgram,
         {std::nullopt, milliseconds(15)},
         0},
        {"a flicker before and a second edge after",
         {milliseconds(1000)},
         {milliseconds(900), milliseconds(1010), milliseconds(1050)},
         ChainOrder::SensorAfterProgram,
         {milliseconds(10)},
         2},
        {"beyond the window",
         {milliseconds(1000)},
         {milliseconds(1101)},
         ChainOrder::SensorAfterProgram,
         {std::nullopt},
         1},
        {"at both edges",
         {milliseconds(1000), milliseconds(2000)},
         {milliseconds(995), milliseconds(2100)},
         ChainOrder::SensorAfterProgram,
         {milliseconds(-5), milliseconds(100)},
         0},
        {"sensed out of order",
         {milliseconds(1000), milliseconds(2000)},
         {milliseconds(2015), milliseconds(1012)},
         ChainOrder::SensorAfterProgram,
         {milliseconds(12), milliseconds(15)},
         0},
        {"a click heard before its stamp",
         {milliseconds(1000), milliseconds(1090)},
         {milliseconds(992), milliseconds(1081)},
         ChainOrder::SensorBeforeProgram,
         {milliseconds(8), milliseconds(9)},
         0},
        {"nothing sensed",
         {milliseconds(1000)},
         {},
         ChainOrder::SensorAfterProgram,
         {std::nullopt},
         0},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OnsetMatches matches = MatchOnsets(c.recorded, c.sensed, c.order, window);
        EXPECT_EQ(matches.Lags, c.lags);
        EXPECT_EQ(matches.Unexpected, c.unexpected);
    }
}

} // namespace
} // namespace kelvora
