/*
 * Puts a chain check's figures into words, as five lines that each carry a value, a verdict and
 * its meaning. The builders only read the analysis and do not depend on one another. All but the
 * latency line start from a default line, then overwrite it or add to it as cases apply, so the
 * order of their tests decides which verdict stands. OverallVerdict folds the lines' verdicts into
 * one.
 */
#include "sensor/ChainReport.h"

#include <chrono>
#include <cmath>
#include <string>

#include "table/TextForms.h"
#include "timing/check/TimingReport.h"

namespace kelvora {

namespace {

using std::chrono::nanoseconds;

// Hundredths of a millisecond are what a lag's figures carry; the point is the report's own,
// not the desktop's.
std::string Ms(double milliseconds) {
    // 12.3456 becomes 1234.56, rounds to 1235 and is written from 12.35.
    return TimeText(std::round(milliseconds * 100) / 100, ".") + " ms";
}

std::string Ms(nanoseconds value) {
    // The conversion keeps the fraction, so 1234567 ns reaches the rounding as 1.234567 and not as
    // 1.
    return Ms(std::chrono::duration<double, std::milli>(value).count());
}

std::string Count(std::size_t count) {
    return std::to_string(count);
}

// Up to this share of events missed is a sensor placed a little off or a click too soft.
constexpr double TolerableMissedShare = 0.05;
// A spread below a millisecond vanishes in any reaction time's own; beyond a few it does not.
constexpr double SmallSpreadMs = 1;
constexpr double LargeSpreadMs = 4;

// The line starts out as Good, and the first case that applies replaces that. Events are those the
// program recorded, found or missed; unexpected onsets are not among them.
ChainReportLine FoundLine(const ChainAnalysis& analysis) {
    const ChainCheckRule& rule = RuleOf(analysis.Kind);
    const LagSummary& lags = analysis.Lags;
    const std::size_t events = lags.Found + lags.Missed;
    ChainReportLine line{analysis.Kind == ChainCheckKind::Light ? ChainQuantity::LightOnsetsFound
                                                                : ChainQuantity::ClicksFound,
                         Count(lags.Found) + " of " + Count(events) + ", " + Count(lags.Missed) +
                             " missed, " + Count(lags.Unexpected) + " unexpected",
                         Verdict::Good, "Every event was found."};
    // Has to be tested first: with no events, nothing found would otherwise read as a sensor at
    // fault.
    if (events == 0) {
        line.Judgement = Verdict::NotMeasured;
        line.Meaning = "The program recorded no events.";
    } else if (lags.Found == 0) {
        line.Judgement = Verdict::Poor;
        // The swing is a share of full scale, written in percent to one decimal: 0.0123 becomes
        // 12.3, rounds to 12 and reads as 1.2 %.
        line.Meaning = "The " + std::string(rule.Sensor) +
                       " found nothing: check that it is plugged into the input the check "
                       "records, placed as the README shows, and that the input's gain is up "
                       "(largest swing " +
                       TimeText(std::round(analysis.LargestDeviation * 1000) / 10, ".") +
                       " % of full scale).";
    } else if (static_cast<double>(lags.Missed) >
               TolerableMissedShare * static_cast<double>(events)) {
        // The share itself is still tolerated: of 40 events, 2 missed pass on to the next case and
        // 3 end here.
        line.Judgement = Verdict::Poor;
        line.Meaning = "Too many events went unseen for the figures to stand for the run.";
    } else if (lags.Missed > 0 || lags.Unexpected > 0) {
        // Unexpected onsets alone are enough for Caution, even when no event was missed.
        line.Judgement = Verdict::Caution;
        line.Meaning = "A few events were missed or seen twice; the figures stand for the rest.";
    }
    return line;
}

std::string LagMeaning(ChainCheckKind kind, double median, double spread) {
    if (kind == ChainCheckKind::Light) {
        return "The disc reaches the eye " + Ms(median) +
               " after the onset the run records: every reaction time reads that much long, "
               "and its spread of " +
               Ms(spread) + " adds to theirs.";
    }
    return "A press reaches the program " + Ms(median) +
           " after the button clicks: every reaction time reads that much long, and its "
           "spread of " +
           Ms(spread) + " adds to theirs.";
}

ChainReportLine LagLine(const ChainAnalysis& analysis) {
    const ChainCheckRule& rule = RuleOf(analysis.Kind);
    const SeriesStatistics& figures = analysis.Lags.Milliseconds;
    ChainReportLine line{
        analysis.Kind == ChainCheckKind::Light ? ChainQuantity::LightLag : ChainQuantity::ClickLag,
        "", Verdict::NotMeasured, "No " + std::string(rule.Onsets) + " were found to measure."};
    // An empty median means there are no lags, and the default line already says so.
    if (!figures.Median) {
        return line;
    }
    // A single lag has no standard deviation, so its spread is written as 0.
    const double spread = figures.StandardDeviation.value_or(0);
    // DescribeSeries sets the minimum and maximum whenever it sets the median, so the test above
    // covers them. The 99th percentile is read without a test of its own and must be there
    // whenever the median is.
    line.Value = "median " + Ms(*figures.Median) + ", SD " + Ms(spread) + ", p99 " +
                 Ms(*analysis.Lags.P99Milliseconds) + ", min " + Ms(*figures.Minimum) + ", max " +
                 Ms(*figures.Maximum);
    line.Meaning = LagMeaning(analysis.Kind, *figures.Median, spread);
    // Only the spread is judged, however long the median lag is: 0.8 ms is Good, exactly 4 ms
    // still Caution and 4.1 ms Poor.
    line.Judgement = spread <= SmallSpreadMs   ? Verdict::Good
                     : spread <= LargeSpreadMs ? Verdict::Caution
                                               : Verdict::Poor;
    return line;
}

std::string TimingName(FrameTiming timing) {
    switch (timing) {
    case FrameTiming::HardwareStamps:
        return "the card's hardware timestamps";
    case FrameTiming::StatusTimes:
        return "ALSA's status times";
    case FrameTiming::StreamTimes:
        return "the sound server's stream times";
    case FrameTiming::ArrivalOnly:
        return "no timestamps, only each buffer's arrival";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return {};
}

// Without a clock the line ends early as Poor. Otherwise notes on the drift, the timing, the
// resampling and lost frames are added in turn, so one line can carry several.
ChainReportLine ClockLine(const ChainAnalysis& analysis) {
    const nanoseconds uncertainty = PlacementUncertainty(analysis.Path, analysis.Clock);
    const std::string device = analysis.Path.Device.empty() ? "" : analysis.Path.Device + ": ";
    ChainReportLine line{
        ChainQuantity::FramePlacement, device + TimingName(analysis.Path.Timing), Verdict::Good,
        "Each onset is placed within " + Ms(uncertainty) + ", which the figures above carry."};
    if (!analysis.Clock) {
        line.Judgement = Verdict::Poor;
        line.Meaning = "The audio system placed no frame in time: no lag can be measured.";
        return line;
    }
    // The drift is given to a tenth: 12.34 ppm reads as 12.3.
    if (analysis.Clock->DriftPpm) {
        line.Value += ", the card's clock " +
                      TimeText(std::round(*analysis.Clock->DriftPpm * 10) / 10, ".") +
                      " ppm off, corrected";
    }
    if (analysis.Path.Timing == FrameTiming::ArrivalOnly) {
        line.Judgement = Verdict::Caution;
        line.Meaning += " The audio system tells only when each buffer arrived, so no better "
                        "than a whole period.";
    } else if (analysis.Path.Timing == FrameTiming::StatusTimes) {
        // PlacementUncertainty adds a whole period for this timing and for ArrivalOnly, which is
        // what both sentences tell the reader; change them together.
        line.Judgement = Verdict::Caution;
        line.Meaning += " ALSA's status gives the time of the device's position, which a driver "
                        "or plugin may move only once a period: a whole period is allowed.";
    } else if (analysis.Path.Timing == FrameTiming::StreamTimes) {
        // Stream times add a warning but leave the verdict at Good; hardware stamps add nothing.
        line.Meaning += " The sound server's times hold as far as its driver reports the "
                        "device's delay.";
    }
    if (analysis.Path.Resampled) {
        // The four frames are UncountedConverterFrames in PlacementUncertainty, written out here
        // by hand, so a new value there needs new words here.
        line.Meaning += " The sound server resamples the input, and its converter's delay is "
                        "known only in part: four frames are allowed for it.";
    }
    if (analysis.LostFrames > 0) {
        line.Value +=
            ", " + Count(static_cast<std::size_t>(analysis.LostFrames)) + " frames lost on the way";
        // Cannot soften a worse verdict: the only Poor on this line has already returned above.
        line.Judgement = Verdict::Caution;
        line.Meaning += " An onset among the lost frames would be missed; the others keep "
                        "their times.";
    }
    return line;
}

ChainReportLine LatencyLine(const AudioPath& path) {
    if (path.Latency) {
        return {ChainQuantity::InputLatency, Ms(*path.Latency), Verdict::Good,
                "It is taken off each onset, as the audio system reports it."};
    }
    // With no latency reported, AnalyseChain takes off zero, so the delay stays inside each lag.
    return {ChainQuantity::InputLatency, "not reported by the audio system", Verdict::Caution,
            "The converter's own delay (typically well under a millisecond on a card's input, "
            "more through a USB headset) is in the lags and cannot be told apart."};
}

ChainReportLine ClippingLine(const ChainAnalysis& analysis) {
    ChainReportLine line{ChainQuantity::Clipping,
                         Count(static_cast<std::size_t>(analysis.ClippedSamples)) +
                             " samples at full scale",
                         Verdict::Good, "The onsets lie below full scale."};
    // The sample count covers only what the detector was fed, the part after the quiet, so
    // clipping in the quiet is known from the threshold alone. It is tested first because it is
    // the graver case and may come with a count of 0.
    if (analysis.Threshold.QuietClipped) {
        line.Judgement = Verdict::Poor;
        line.Meaning = "The input is at full scale already in the quiet: turn its gain down.";
    } else if (analysis.ClippedSamples > 0) {
        line.Judgement = Verdict::Caution;
        line.Meaning = "The input reached full scale after the onsets; turning the gain down "
                       "keeps the rise in view.";
    }
    return line;
}

} // namespace

ChainReport AssessChain(const ChainAnalysis& analysis) {
    // The order here is the order of the report's lines; ClockLine speaks of the figures above it,
    // so it has to follow LagLine.
    return {analysis.Kind,
            {FoundLine(analysis), LagLine(analysis), ClockLine(analysis),
             LatencyLine(analysis.Path), ClippingLine(analysis)}};
}

Verdict OverallVerdict(const ChainReport& report) {
    // A report without lines stays at NotMeasured; otherwise WorseVerdict decides at each step
    // which of two verdicts is kept.
    Verdict worst = Verdict::NotMeasured;
    for (const ChainReportLine& line : report.Lines) {
        worst = WorseVerdict(worst, line.Judgement);
    }
    return worst;
}

} // namespace kelvora
