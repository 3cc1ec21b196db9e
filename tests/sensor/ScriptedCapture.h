/*
 * Stands in for a sound card's input: the test keeps the ScriptedInput and changes it between
 * calls, while ScriptedCapture reads it by reference, so the input must outlive the capture.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "sensor/AudioRecording.h"

namespace kelvora::test {

// A capture that gives what the test puts in, and fails when told to.
struct ScriptedInput {
    std::optional<std::string> StartFailure = std::nullopt;
    std::optional<std::string> Failure = std::nullopt;
    AudioRecording Pending = {};
    int Stops = 0;
};

class ScriptedCapture final : public AudioCapture {
public:
    explicit ScriptedCapture(ScriptedInput& input) : input(input) {}
    std::optional<std::string> Start() override { return input.StartFailure; }
    AudioRecording Stop() override {
        ++input.Stops;
        return Take();
    }
    AudioRecording Take() override {
        // Only the path stays behind, so samples and stamps are handed out once, by Take or Stop.
        AudioRecording emptied;
        emptied.Path = input.Pending.Path;
        return std::exchange(input.Pending, emptied);
    }
    std::optional<std::string> Failure() const override { return input.Failure; }

private:
    ScriptedInput& input;
};

} // namespace kelvora::test
