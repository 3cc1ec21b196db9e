/*
 * Checks what a chain analysis is turned into for the reader: report lines with a value, a verdict
 * and a meaning, a one-line summary, and the texts to be copied or read back. Most tests simulate
 * a light check, pass it through AnalyseChain and AssessChain, and look up one line by its
 * quantity. The text tests split the output into lines and compare their order and wording.
 * Changing a phrase in the report can therefore fail a test here even when the figures are right.
 */
#include "sensor/ChainReport.h"
#include "sensor/ChainReportText.h"

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SimulatedCheck.h"
#include "timing/check/TimingReport.h"

namespace kelvora {
namespace {

// Keeps only the analysis; tests that must alter the recording first call the simulator
// themselves.
ChainAnalysis SimulatedAnalysis(const test::SimulatedSetUp& setUp) {
    const test::SimulatedCheck check = test::SimulateLightCheck(setUp);
    return AnalyseChain(ChainCheckKind::Light, check.Recording, check.QuietFrames, check.Recorded);
}

// The reference points into the report, so a temporary report may be used only within the same
// expression. A missing line throws, which fails the test with the quantity's name.
const ChainReportLine& LineAbout(const ChainReport& report, ChainQuantity quantity) {
    for (const ChainReportLine& line : report.Lines) {
        if (line.Quantity == quantity) {
            return line;
        }
    }
    throw std::runtime_error("no line about " + ChainQuantityName(quantity));
}

TEST(AssessChain, GoodCheckGivesTheLagsFigures) {
    const ChainReport report = AssessChain(SimulatedAnalysis({.Flashes = 30}));
    const ChainReportLine& found = LineAbout(report, ChainQuantity::LightOnsetsFound);
    EXPECT_EQ(found.Value, "30 of 30, 0 missed, 0 unexpected");
    EXPECT_EQ(found.Judgement, Verdict::Good);
    const ChainReportLine& lag = LineAbout(report, ChainQuantity::LightLag);
    EXPECT_EQ(lag.Judgement, Verdict::Good);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The median is fixed to two decimals, while the digits of the SD after its leading 0 are left
    // open.
    EXPECT_EQ(lag.Value.rfind("median 23.41 ms, SD 0", 0), 0U) << lag.Value;
    EXPECT_NE(lag.Meaning.find("23.41 ms after the onset the run records"), std::string::npos);
    const ChainReportLine& clock = LineAbout(report, ChainQuantity::FramePlacement);
    EXPECT_EQ(clock.Value,
              "simulated: the card's hardware timestamps, the card's clock 80 ppm off, corrected");
    EXPECT_EQ(LineAbout(report, ChainQuantity::InputLatency).Value, "0 ms");
}

// What the audio path cannot tell is said, with the verdict it deserves.
TEST(AssessChain, WhatTheAudioPathCannotTellIsSaid) {
    struct Case {
        std::string name;
        test::SimulatedSetUp setUp;
        ChainQuantity quantity;
        Verdict judgement;
        std::string said;
    };
    // Each case spoils one thing and looks only at the line that should tell of it. An amplitude
    // of 3 drives the signal into clipping, and an amplitude of 0 leaves the sensor nothing to
    // see.
    const std::vector<Case> cases{
        {"no timestamps",
         {.Flashes = 10, .Timing = FrameTiming::ArrivalOnly},
         ChainQuantity::FramePlacement,
         Verdict::Caution,
         "a whole period"},
        {"ALSA's status times",
         {.Flashes = 10, .Timing = FrameTiming::StatusTimes},
         ChainQuantity::FramePlacement,
         Verdict::Caution,
         "only once a period"},
        {"no latency",
         {.Flashes = 10, .LatencyKnown = false},
         ChainQuantity::InputLatency,
         Verdict::Caution,
         "cannot be told apart"},
        {"clipping",
         {.Flashes = 10, .Shape = {.Amplitude = 3, .RiseFrames = 24}},
         ChainQuantity::Clipping,
         Verdict::Caution,
         "turning the gain down"},
        {"a sensor that sees nothing",
         {.Flashes = 10, .Shape = {.Amplitude = 0}},
         ChainQuantity::LightOnsetsFound,
         Verdict::Poor,
         "found nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChainReport report = AssessChain(SimulatedAnalysis(c.setUp));
        const ChainReportLine& line = LineAbout(report, c.quantity);
        EXPECT_EQ(line.Judgement, c.judgement);
        EXPECT_NE(line.Meaning.find(c.said), std::string::npos) << line.Meaning;
    }
}

TEST(AssessChain, LostFramesAreCounted) {
    ChainAnalysis analysis = SimulatedAnalysis({.Flashes = 10});
    // The same analysis is good before the loss is set, so the caution below comes from the 256
    // lost frames alone.
    EXPECT_EQ(LineAbout(AssessChain(analysis), ChainQuantity::FramePlacement).Judgement,
              Verdict::Good);
    analysis.LostFrames = 256;
    const ChainReport report = AssessChain(analysis);
    const ChainReportLine& clock = LineAbout(report, ChainQuantity::FramePlacement);
    EXPECT_EQ(clock.Judgement, Verdict::Caution);
    EXPECT_NE(clock.Value.find("256 frames lost on the way"), std::string::npos) << clock.Value;
    // The summary gives the overall verdict and then names the quantity behind it.
    EXPECT_EQ(ChainSummaryLine(report),
              "Check with the light sensor: caution; Audio frames on the monotonic clock");
}

// Every meaning reads as the timing check's do: a sentence of its own, whatever was found.
TEST(AssessChain, EveryMeaningIsASentence) {
    struct Case {
        std::string name;
        ChainAnalysis analysis;
    };
    // Shared by the last two cases: one has flashes but no stamps, the other is assessed as a
    // click check with no recorded events at all.
    test::SimulatedCheck unstamped = test::SimulateLightCheck({.Flashes = 5});
    unstamped.Recording.Stamps.clear();
    ChainAnalysis lost = SimulatedAnalysis({.Flashes = 10, .Timing = FrameTiming::StreamTimes});
    lost.LostFrames = 256;
    const std::vector<Case> cases{
        {"a good check", SimulatedAnalysis({.Flashes = 10})},
        {"stream times with frames lost", lost},
        {"no timestamps, no latency",
         SimulatedAnalysis(
             {.Flashes = 10, .Timing = FrameTiming::ArrivalOnly, .LatencyKnown = false})},
        {"clipping",
         SimulatedAnalysis({.Flashes = 10, .Shape = {.Amplitude = 3, .RiseFrames = 24}})},
        {"a sensor that sees nothing",
         SimulatedAnalysis({.Flashes = 10, .Shape = {.Amplitude = 0}})},
        {"no stamps", AnalyseChain(ChainCheckKind::Light, unstamped.Recording,
                                   unstamped.QuietFrames, unstamped.Recorded)},
        {"no events recorded",
         AnalyseChain(ChainCheckKind::Click, unstamped.Recording, unstamped.QuietFrames, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop keeps the temporary report alive, because its range is bound to a member of it.
        for (const ChainReportLine& line : AssessChain(c.analysis).Lines) {
            // Stops before front and back, which are undefined on an empty string.
            ASSERT_FALSE(line.Meaning.empty()) << ChainQuantityName(line.Quantity);
            // The cast is needed because isupper is undefined for a negative char, which a byte
            // outside ASCII can be.
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line.Meaning.front())) != 0)
                << line.Meaning;
            EXPECT_EQ(line.Meaning.back(), '.') << line.Meaning;
        }
    }
}

TEST(AssessChain, NoStampsMeansNoLag) {
    test::SimulatedCheck check = test::SimulateLightCheck({.Flashes = 5});
    check.Recording.Stamps.clear();
    // The missing clock is the fault and is judged poor; the lag that depends on it is not
    // measured, and that must not soften the overall verdict.
    const ChainReport report = AssessChain(
        AnalyseChain(ChainCheckKind::Light, check.Recording, check.QuietFrames, check.Recorded));
    EXPECT_EQ(LineAbout(report, ChainQuantity::FramePlacement).Judgement, Verdict::Poor);
    EXPECT_EQ(LineAbout(report, ChainQuantity::LightLag).Judgement, Verdict::NotMeasured);
    EXPECT_EQ(OverallVerdict(report), Verdict::Poor);
}

// A newline at the end of the text adds no empty line, so the counts below hold with or without
// one.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The copied report names its check, then where it was made as the timing check's does.
TEST(ChainReportText, OpensWithItsTitleAndTheTimingChecksOrigin) {
    const ReportOrigin origin{{2027, 1, 4, 9, 5, 7, 60},
                              "lab-pc-3",
                              "Debian GNU/Linux 12",
                              "linux",
                              "6.1.0-28-amd64",
                              "x86_64",
                              "2.0.1",
                              "Linux 64-bit",
                              "2026/12/30",
                              "08:41"};
    // Written by hand, so the expected text does not depend on what an analysis would find.
    const ChainReport report{ChainCheckKind::Click,
                             {{ChainQuantity::ClicksFound, "20 of 20, 0 missed, 0 unexpected",
                               Verdict::Good, "Every event was found."},
                              {ChainQuantity::InputLatency, "not reported by the audio system",
                               Verdict::Caution, "cannot be told apart"}}};
    const std::vector<std::string> lines = TextLines(ChainReportText(report, origin));
    // The timing report serves as the model for the origin lines, so the two reports cannot drift
    // apart in how they name the machine and the build. Its first line is its own title and is
    // left out of the comparison.
    const std::vector<std::string> timing = TextLines(TimingReportText(AssessTiming({}), origin));
    constexpr std::size_t OriginLines = 4;
    // One title, four origin lines, two report lines and one summary make eight.
    ASSERT_EQ(lines.size(), 1 + OriginLines + report.Lines.size() + 1);
    EXPECT_EQ(lines.front(), "Kelvora microphone check");
    EXPECT_EQ(std::vector(lines.begin() + 1, lines.begin() + 1 + OriginLines),
              std::vector(timing.begin() + 1, timing.begin() + 1 + OriginLines));
    // A report line reads as the quantity's name, the value, the verdict in brackets and the
    // meaning, in the order the report holds them.
    EXPECT_EQ(lines[1 + OriginLines],
              "Clicks found: 20 of 20, 0 missed, 0 unexpected [good] Every event was found.");
    EXPECT_EQ(lines[2 + OriginLines], "Input latency before the stamps: not reported by the "
                                      "audio system [caution] cannot be told apart");
    // Of the good and the cautious line the worse decides the verdict, and only that one is named.
    EXPECT_EQ(lines.back(), "Check with the microphone: caution; Input latency before the stamps");
    // The title follows the kind of check and is written even when the report has no lines.
    EXPECT_EQ(TextLines(ChainReportText({ChainCheckKind::Light, {}}, origin)).front(),
              "Kelvora light check");
}

// The benchmark reads back exactly the moments the analysis matched, a line each.
TEST(SensedOnsetsText, GivesEachSensedOnsetInNanosecondsALine) {
    const test::SimulatedCheck check = test::SimulateLightCheck({.Flashes = 5});
    const ChainAnalysis analysis =
        AnalyseChain(ChainCheckKind::Light, check.Recording, check.QuietFrames, check.Recorded);
    // All five flashes must be sensed, so that one index means the same flash in the sensed,
    // recorded and matched lists below.
    ASSERT_EQ(analysis.Sensed.size(), 5U);
    const std::vector<std::string> lines = TextLines(SensedOnsetsText(analysis));
    ASSERT_EQ(lines.size(), analysis.Sensed.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(std::stoll(lines[i]), analysis.Sensed[i].count()) << lines[i];
        // A sensed onset is the recorded time plus its matched lag, and both are whole
        // nanoseconds, so the comparison can be exact.
        EXPECT_EQ(analysis.Sensed[i], check.Recorded[i] + *analysis.Matches.Lags[i]);
    }
}

} // namespace
} // namespace kelvora
