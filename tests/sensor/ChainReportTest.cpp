#include "sensor/ChainReport.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimulatedCheck.h"

namespace kelvora {
namespace {

ChainAnalysis SimulatedAnalysis(const test::SimulatedSetUp& setUp) {
    const test::SimulatedCheck check = test::SimulateLightCheck(setUp);
    return AnalyseChain(ChainCheckKind::Light, check.Recording, check.QuietFrames, check.Recorded);
}

const ReportLine& LineAbout(const TimingReport& report, const std::string& quantity) {
    for (const ReportLine& line : report.Lines) {
        if (line.Quantity == quantity) {
            return line;
        }
    }
    throw std::runtime_error("no line about " + quantity);
}

TEST(AssessChain, GoodCheckGivesTheLagsFigures) {
    const TimingReport report = AssessChain(SimulatedAnalysis({.Flashes = 30}));
    const ReportLine& found = LineAbout(report, "light onsets found");
    EXPECT_EQ(found.Value, "30 of 30, 0 missed, 0 unexpected");
    EXPECT_EQ(found.Judgement, Verdict::Good);
    const ReportLine& lag = LineAbout(report, "lag from the recorded onset to light");
    EXPECT_EQ(lag.Judgement, Verdict::Good);
    EXPECT_EQ(lag.Value.rfind("median 23.41 ms, SD 0", 0), 0U) << lag.Value;
    EXPECT_NE(lag.Meaning.find("23.41 ms after the onset the run records"), std::string::npos);
    const ReportLine& clock = LineAbout(report, "audio frames on the monotonic clock");
    EXPECT_EQ(clock.Value,
              "the card's hardware timestamps, the card's clock 80 ppm off, corrected");
    EXPECT_EQ(LineAbout(report, "input latency before the stamps").Value, "0 ms");
}

// What the audio path cannot tell is said, with the verdict it deserves.
TEST(AssessChain, WhatTheAudioPathCannotTellIsSaid) {
    struct Case {
        std::string name;
        test::SimulatedSetUp setUp;
        std::string quantity;
        Verdict judgement;
        std::string said;
    };
    const std::vector<Case> cases{
        {"no timestamps",
         {.Flashes = 10, .Timing = FrameTiming::ArrivalOnly},
         "audio frames on the monotonic clock",
         Verdict::Caution,
         "a whole period"},
        {"no latency",
         {.Flashes = 10, .LatencyKnown = false},
         "input latency before the stamps",
         Verdict::Caution,
         "cannot be told apart"},
        {"clipping",
         {.Flashes = 10, .Shape = {.Amplitude = 3, .RiseFrames = 24}},
         "clipping",
         Verdict::Caution,
         "turning the gain down"},
        {"a sensor that sees nothing",
         {.Flashes = 10, .Shape = {.Amplitude = 0}},
         "light onsets found",
         Verdict::Poor,
         "found nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportLine& line = LineAbout(AssessChain(SimulatedAnalysis(c.setUp)), c.quantity);
        EXPECT_EQ(line.Judgement, c.judgement);
        EXPECT_NE(line.Meaning.find(c.said), std::string::npos) << line.Meaning;
    }
}

TEST(AssessChain, LostFramesAreCounted) {
    ChainAnalysis analysis = SimulatedAnalysis({.Flashes = 10});
    EXPECT_EQ(LineAbout(AssessChain(analysis), "audio frames on the monotonic clock").Judgement,
              Verdict::Good);
    analysis.LostFrames = 256;
    const TimingReport report = AssessChain(analysis);
    const ReportLine& clock = LineAbout(report, "audio frames on the monotonic clock");
    EXPECT_EQ(clock.Judgement, Verdict::Caution);
    EXPECT_NE(clock.Value.find("256 frames lost on the way"), std::string::npos) << clock.Value;
    EXPECT_EQ(ChainSummaryLine(ChainCheckKind::Light, report),
              "Check with the light sensor: caution; audio frames on the monotonic clock");
}

TEST(AssessChain, NoStampsMeansNoLag) {
    test::SimulatedCheck check = test::SimulateLightCheck({.Flashes = 5});
    check.Recording.Stamps.clear();
    const TimingReport report = AssessChain(
        AnalyseChain(ChainCheckKind::Light, check.Recording, check.QuietFrames, check.Recorded));
    EXPECT_EQ(LineAbout(report, "audio frames on the monotonic clock").Judgement, Verdict::Poor);
    EXPECT_EQ(LineAbout(report, "lag from the recorded onset to light").Judgement,
              Verdict::NotMeasured);
    EXPECT_EQ(OverallVerdict(report), Verdict::Poor);
}

} // namespace
} // namespace kelvora
