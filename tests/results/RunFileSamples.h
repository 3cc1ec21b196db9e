#pragma once

#include <chrono>

#include "results/RunFileFormat.h"

namespace kelvora {

// A header as a run on a lab's machine would write it.
inline RunFileHeader SampleHeader() {
    RunFileHeader header;
    header.ProgramVersion = "2.0.1";
    header.Start = {2026, 12, 16, 8, 15, 3, 60};
    header.Participant = "P012";
    header.Settings.DelayForStimulusShowupStart = 1000;
    header.Settings.DelayForStimulusShowupEnd = 10000;
    header.Settings.NumberOfMeasurements = 30;
    header.Settings.StimulusColor = 255 + 256 * 128; // orange
    header.Settings.ShowFixationPoint = true;
    header.System.BuildTime = {2027, 1, 4, 12, 30, 0, 0};
    header.Anchor = {std::chrono::seconds(10), std::chrono::nanoseconds(1'797'405'303'042'000'000)};
    return header;
}

} // namespace kelvora
