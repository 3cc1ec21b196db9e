/*
 * Reports how precise onsets split into their parts, as a summary line on standard output and as a
 * CSV file with one row per onset. Both work from the onsets gathered in ModeResults and stay
 * silent when there is nothing to tell.
 */
#include "OnsetReport.h"

#include <chrono>
#include <fstream>
#include <iostream>

#include "FigureText.h"
#include "OnsetSplit.h"

namespace kelvora::bench {

void ReportFrameChoice(const ModeResults& precise) {
    // Trials without a reported presentation are still worth the line, even if no onset was split.
    if (precise.onsets.empty() && precise.unreportedFrames == 0) {
        return;
    }
    // Counted where the press bracket is narrow enough to place the due moment.
    int earlier = 0;
    int first = 0;
    int later = 0;
    for (const OnsetParts& parts : precise.onsets) {
        if (parts.frameChoice.widestBracket < BracketLimit) {
            // -1 counts as earlier, 0 as first, 1 or more as later. The total printed is the sum
            // of the three, so onsets with a wide press bracket are missing from it.
            ++(parts.framesPastFirst < 0 ? earlier : parts.framesPastFirst == 0 ? first : later);
        }
    }
    std::cout << "Precise frames (press bracket narrower than " << BracketLimit.count()
              << " ms): " << first << " of " << earlier + first + later
              << " the first due at or after the due moment, " << later << " later, " << earlier
              << " earlier; " << precise.unreportedFrames
              << " trials with no presentation reported\n";
}

void WriteOnsets(const ModeResults& precise, const std::filesystem::path& summaryCsv) {
    if (precise.onsets.empty()) {
        return;
    }
    // A summary named kelvora-bench.csv gives kelvora-bench-onsets.csv in the same folder.
    const std::filesystem::path path =
        summaryCsv.parent_path() / (summaryCsv.stem().string() + "-onsets.csv");
    std::ofstream csv(path);
    csv << "trial,stamped_lateness_ms,frame_choice_ms,stamp_minus_due_start_ms,"
           "sight_minus_stamp_ms,frames_past_first,press_bracket_ms,sight_bounds_ms\n";
    const auto width = [](const Sample& sample) {
        return Fixed(std::chrono::duration<double, std::milli>(sample.widestBracket).count());
    };
    // Numbers the split onsets from 1; trials with no reported presentation have no row and take
    // no number.
    int trial = 0;
    for (const OnsetParts& parts : precise.onsets) {
        csv << ++trial << ',' << Fixed(parts.stampedLateness.valueMs) << ','
            << Fixed(parts.frameChoice.valueMs) << ',' << Fixed(parts.frameStampLateness.valueMs)
            << ',' << Fixed(parts.sightAfterStamp.valueMs) << ',' << parts.framesPastFirst << ','
            << width(parts.frameChoice) << ',' << width(parts.sightAfterStamp) << '\n';
    }
    std::cout << "Onsets: " << path.string() << '\n';
}

} // namespace kelvora::bench
