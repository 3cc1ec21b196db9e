/*
 * Checks how measurements become a judged report and how that report becomes text. A test usually
 * starts from the good lab PC of the fixtures, changes a few readings and passes them to
 * AssessTiming, whose lines each carry a quantity, a value, a verdict and a meaning. The summary
 * and the full text are then built from that report. Readings that are absent are expected to keep
 * their line and say so.
 */
#include "timing/check/TimingReport.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReportFixtures.h"
#include "timing/check/TimingReportText.h"

namespace kelvora {
namespace {

TEST(TimingReport, AWellSetLabPcIsGoodThroughout) {
    const TimingReport report = AssessTiming(LabMeasurements());
    // A failed count ends the test here. The empty measurements further down give the same 18
    // lines, so the number does not depend on what could be read; a new quantity for this setup
    // changes both counts.
    ASSERT_EQ(report.Lines.size(), 18U);
    for (const ReportLine& line : report.Lines) {
        SCOPED_TRACE(QuantityName(line.Quantity) + ": " + line.Value);
        EXPECT_EQ(line.Judgement, Verdict::Good);
        EXPECT_FALSE(line.Meaning.empty());
    }
    EXPECT_EQ(TimingCheckSummaryLine(report), "Timing check: good");
}

// Only a Windows build under Wine has the line: it comes first, the report's main warning.
TEST(TimingReport, SaysWineOnlyUnderWineAndFirst) {
    TimingMeasurements m = LabMeasurements();
    for (const ReportLine& line : AssessTiming(m).Lines) {
        EXPECT_NE(line.Quantity, ReportQuantity::WindowsUnderWine);
    }
    m.WineVersion = "8.0";
    EXPECT_EQ(AssessTiming(m).Lines.front().Quantity, ReportQuantity::WindowsUnderWine);
}

// Default measurements hold no readings at all. With nothing judged, the overall verdict is
// NotMeasured too, instead of a good one for want of complaints.
TEST(TimingReport, WhatWasNotReadIsSaidNotGuessed) {
    const TimingReport report = AssessTiming(TimingMeasurements{});
    ASSERT_EQ(report.Lines.size(), 18U);
    for (const ReportLine& line : report.Lines) {
        SCOPED_TRACE(QuantityName(line.Quantity));
        EXPECT_EQ(line.Judgement, Verdict::NotMeasured);
        EXPECT_EQ(line.Value, "could not measure");
        EXPECT_FALSE(line.Meaning.empty());
    }
    EXPECT_EQ(OverallVerdict(report), Verdict::NotMeasured);
}

// A server with no graphics driver behind its screen reports frames from a timer of its own: a
// real X.Org server on the dummy driver is named as real, and neither it nor a virtual one has
// its timer judged as a display's refresh or its extensions taken for direct rendering.
TEST(TimingReport, ServerWithoutAGraphicsDriverSaysWhatCannotBeMeasured) {
    struct ServerCase {
        const char* name;
        XServerFacts server;
        const char* serverValue;
    };
    // Both cases end in 0, while the second takes its vendor and extensions from the fixture. The
    // first has GLX and DRI2 in its list, yet must still come out as "software or none" for the
    // renderer.
    const ServerCase cases[] = {
        {"X.Org on the dummy driver",
         {"The X.Org Foundation",
          {"Composite", "DRI2", "GLX", "Present", "RANDR", "XFree86-VidModeExtension"},
          0},
         "The X.Org Foundation, no graphics driver"},
        {"Xvfb", {Xvfb.Vendor, Xvfb.Extensions, 0}, "Xvfb or another virtual X server"},
    };
    struct Expected {
        ReportQuantity quantity;
        Verdict verdict;
        const char* valuePart;
    };
    for (const ServerCase& serverCase : cases) {
        SCOPED_TRACE(serverCase.name);
        TimingMeasurements m = LabMeasurements();
        m.XServer = serverCase.server;
        const TimingReport report = AssessTiming(m);
        // Built inside the loop because the XServer row differs by case. DisplayFrames appears
        // twice to look for two separate parts of one value: the period, where 1000 / 120 gives
        // 8.33 ms, and the note about the timer.
        const Expected expectations[] = {
            {ReportQuantity::XServer, Verdict::Poor, serverCase.serverValue},
            {ReportQuantity::Renderer, Verdict::Caution, "software or none"},
            // What was read stays in the report.
            {ReportQuantity::DisplayFrames, Verdict::NotMeasured, "8.33 ms (120.0 Hz)"},
            {ReportQuantity::DisplayFrames, Verdict::NotMeasured, "(the server's timer)"},
            {ReportQuantity::MissedFrames, Verdict::NotMeasured, "0 of 150"},
        };
        for (const Expected& expected : expectations) {
            SCOPED_TRACE(QuantityName(expected.quantity));
            const ReportLine* line = FindLine(report, expected.quantity);
            // The pointer is used just below, so a missing line has to end the test here.
            ASSERT_NE(line, nullptr);
            // Verdicts are compared as words so that a failure can be read without looking up enum
            // numbers.
            EXPECT_EQ(VerdictText(line->Judgement), VerdictText(expected.verdict));
            EXPECT_NE(line->Value.find(expected.valuePart), std::string::npos) << line->Value;
        }
    }
}

// One reading is made poor, one cautionary and one absent. The worst verdict leads, then the
// quantities are grouped from poor to caution to not measured, and good ones are not listed.
TEST(TimingReport, SummaryNamesTheWorstVerdictAndWhatPullsItDown) {
    TimingMeasurements m = LabMeasurements();
    m.CompositorRunning = true;
    m.DevicePixelRatio = 1.5;
    m.CpuGovernors.reset();
    const TimingReport report = AssessTiming(m);
    EXPECT_EQ(OverallVerdict(report), Verdict::Poor);
    EXPECT_EQ(TimingCheckSummaryLine(report),
              "Timing check: poor; poor: Compositor; caution: Display scaling; not measured: CPU "
              "power saving");
    // With the poor reading gone, caution leads although the governors are still unknown: an
    // absent reading is listed but does not outrank a caution.
    m.CompositorRunning = false;
    EXPECT_EQ(TimingCheckSummaryLine(AssessTiming(m)),
              "Timing check: caution; caution: Display scaling; not measured: CPU power saving");
}

// Splits at line breaks and leaves the breaks out. For "a\nb\n" the result is "a" and "b", and
// start ends at 4, the size of the text. For "a\nb" the "b" is not returned and start stays at 2
// of 3, which fails the check. EXPECT is needed here, as ASSERT cannot be used in a function that
// returns a value.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         start = end + 1, end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the text ends with a line break";
    return lines;
}

// A fixed origin, so whole lines can be compared. Month, day, hour, minute and second are single
// digits, which makes the expected 2027-01-04 09:05:07 prove the padding with zeros.
ReportOrigin LabOrigin(int utcOffsetMinutes) {
    return {{2027, 1, 4, 9, 5, 7, utcOffsetMinutes},
            "lab-pc-3",
            "Debian GNU/Linux 12 (bookworm)",
            "linux",
            "6.1.0-28-amd64",
            "x86_64",
            "2.0.1",
            "Linux 64-bit",
            "2026/12/30",
            "08:41"};
}

// The title, the date, the computer, the operating system and the program's own version; report
// lines start at this index.
constexpr std::size_t HeadLines = 5;

TEST(TimingReport, TextHasItsOriginThenOneLinePerQuantityAndTheSummaryLast) {
    TimingMeasurements m = LabMeasurements();
    m.ScreenCount = 2;
    const TimingReport report = AssessTiming(m);
    const std::vector<std::string> lines = TextLines(TimingReportText(report, LabOrigin(60)));
    // Checked before the indexing below: five head lines, one for each quantity, and the summary.
    ASSERT_EQ(lines.size(), HeadLines + report.Lines.size() + 1);
    const std::vector<std::string> head(lines.begin(), lines.begin() + HeadLines);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "Kelvora timing check",
                        "Date and time: 2027-01-04 09:05:07 +01:00",
                        "Computer: lab-pc-3",
                        std::string("Operating system: Debian GNU/Linux 12 (bookworm), ") +
                            "linux 6.1.0-28-amd64, x86_64",
                        std::string("Kelvora: 2.0.1, compiled for Linux 64-bit, ") +
                            "compilation date: 2026/12/30, time: 08:41",
                    }));
    EXPECT_EQ(lines[HeadLines + 12], "Screens: 2 [caution] " + report.Lines[12].Meaning);
    EXPECT_EQ(lines.back(), TimingCheckSummaryLine(report));
}

// West of Greenwich, in a zone half an hour off, and on it.
TEST(TimingReport, DateAndTimeCarryTheirDistanceFromUtc) {
    // The clock time is the same in each case, so it is printed as given and not converted. The
    // offset is split into hours and minutes under a single sign: -570 is 9 * 60 + 30 west, hence
    // -09:30, and zero takes a plus.
    const struct {
        int offsetMinutes;
        const char* line;
    } cases[] = {
        {-300, "Date and time: 2027-01-04 09:05:07 -05:00"},
        {330, "Date and time: 2027-01-04 09:05:07 +05:30"},
        {-570, "Date and time: 2027-01-04 09:05:07 -09:30"},
        {0, "Date and time: 2027-01-04 09:05:07 +00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsetMinutes);
        // The date is the second head line. It does not depend on the readings, so an empty set of
        // measurements is enough.
        EXPECT_EQ(TextLines(TimingReportText(AssessTiming({}), LabOrigin(c.offsetMinutes)))[1],
                  c.line);
    }
}

} // namespace
} // namespace kelvora
