#include "sensor/RunSensor.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ScriptedCapture.h"

namespace kelvora {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A tenth of a second of silence, stamped.
void Sound(test::ScriptedInput& input, std::int64_t firstFrame) {
    input.Pending.Path = {"scripted", 48000, FrameTiming::StreamTimes, 256, std::nullopt};
    input.Pending.Samples.assign(4800, 0.0F);
    input.Pending.Stamps.push_back(
        {firstFrame, seconds(100) + std::chrono::nanoseconds(firstFrame * 1'000'000'000 / 48000)});
}

struct FailureCase {
    const char* name;
    // What goes wrong after a first poll that recorded.
    void (*Break)(test::ScriptedInput&);
    // How long after the first poll the second comes.
    milliseconds later;
    const char* reason;
};

// The input fails mid-run: the sensor says why once, stops its capture and records nothing
// more; a short pause of the sound server is no failure.
TEST(RunSensor, SaysWhyTheInputStopped) {
    const FailureCase cases[] = {
        {"DeviceGone", [](test::ScriptedInput& input) { input.Failure = "the input went away"; },
         milliseconds(50), "the input went away"},
        {"Silent", [](test::ScriptedInput&) {}, milliseconds(2001),
         "the sound card's input gave nothing for 2 s"},
        {"PausedBriefly", [](test::ScriptedInput&) {}, milliseconds(1999), nullptr},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedInput input;
        RunSensor sensor(ChainCheckKind::Light, std::make_unique<test::ScriptedCapture>(input),
                         seconds(100));
        Sound(input, 0);
        sensor.Poll(seconds(100) + milliseconds(100));
        EXPECT_FALSE(sensor.Failure());
        c.Break(input);
        sensor.Poll(seconds(100) + milliseconds(100) + c.later);
        if (c.reason == nullptr) {
            EXPECT_FALSE(sensor.Failure());
            EXPECT_EQ(input.Stops, 0);
            continue;
        }
        ASSERT_TRUE(sensor.Failure());
        EXPECT_EQ(*sensor.Failure(), c.reason);
        EXPECT_EQ(sensor.Facts().Failure, c.reason);
        EXPECT_EQ(input.Stops, 1);
        Sound(input, 4800);
        sensor.Poll(seconds(103));
        EXPECT_EQ(*sensor.Failure(), c.reason) << "told once, never replaced";
        EXPECT_EQ(input.Stops, 1);
    }
}

TEST(RunSensor, AnInputThatCannotStartIsAFailureFromTheStart) {
    test::ScriptedInput input{.StartFailure = "PipeWire found no input to record"};
    RunSensor sensor(ChainCheckKind::Click, std::make_unique<test::ScriptedCapture>(input),
                     seconds(1));
    const SensorFacts facts = sensor.Facts();
    EXPECT_EQ(facts.Input, "microphone");
    EXPECT_EQ(facts.Failure, "PipeWire found no input to record");
    EXPECT_FALSE(facts.Uncertainty);
}

// The header says which input, how its frames are placed and how far a placed onset may be off:
// with PipeWire's stream times, which this input gives without scatter, a sample.
TEST(RunSensor, FactsOfARecordingInput) {
    test::ScriptedInput input;
    RunSensor sensor(ChainCheckKind::Light, std::make_unique<test::ScriptedCapture>(input),
                     seconds(100));
    EXPECT_FALSE(sensor.Facts().Uncertainty) << "no stamp yet";
    Sound(input, 0);
    sensor.Poll(seconds(100) + milliseconds(100));
    Sound(input, 4800);
    sensor.Poll(seconds(100) + milliseconds(200));
    const SensorFacts facts = sensor.Facts();
    EXPECT_EQ(facts.Input, "light_sensor");
    EXPECT_EQ(facts.Device, "scripted");
    EXPECT_EQ(facts.Clock, "stream_times");
    ASSERT_TRUE(facts.Uncertainty);
    EXPECT_NEAR(static_cast<double>(facts.Uncertainty->count()), 1.0 / 48000 * 1e9, 2);
    EXPECT_TRUE(facts.Failure.empty());
}

// A row waits for the recording to cover its trial, but never longer than a row may: an input
// without stamps places nothing, and a crash would lose the rows still waiting.
TEST(RunSensor, ARowWaitsNoLongerThanARowMay) {
    test::ScriptedInput input;
    RunSensor sensor(ChainCheckKind::Light, std::make_unique<test::ScriptedCapture>(input),
                     seconds(100));
    const TrialMoments trial{seconds(100),
                             seconds(101),
                             seconds(101) + milliseconds(300),
                             seconds(101) + milliseconds(500),
                             std::nullopt,
                             std::nullopt};
    const auto recorded = seconds(101) + milliseconds(500);
    EXPECT_FALSE(sensor.RowReady(trial, recorded, recorded + milliseconds(100)));
    EXPECT_FALSE(sensor.RowReady(trial, recorded, recorded + LongestRowWait - milliseconds(1)));
    EXPECT_TRUE(sensor.RowReady(trial, recorded, recorded + LongestRowWait));
    input.Failure = "gone";
    sensor.Poll(recorded + milliseconds(100));
    EXPECT_TRUE(sensor.RowReady(trial, recorded, recorded + milliseconds(100)));
}

} // namespace
} // namespace kelvora
