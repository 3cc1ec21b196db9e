/*
 * Turns the results collected in both modes into the report's fixed list of rows. One of three
 * local helpers fills each row's pair of summaries, chosen by how the metric is stored: directly
 * as samples, as one field of every onset split, or as plain numbers. The first two kinds go
 * through the bracket limit, while plain numbers are summarised whole. The order of the list is
 * the order in which the table and the CSV file show the rows.
 */
#include "ResultRows.h"

#include <cstddef>

#include "OnsetSplit.h"
#include "Statistics.h"

namespace kelvora::bench {

std::vector<Row> Rows(const Results& results) {
    // The pointer to member picks the metric, so one helper serves each sample vector. Index 0 and
    // 1 must stay in the order of ModeNames, which heads the columns.
    const auto narrow = [&results](std::vector<Sample> ModeResults::*samples) {
        return std::array{SummariseNarrow(results[0].*samples, BracketLimit),
                          SummariseNarrow(results[1].*samples, BracketLimit)};
    };
    // An onset split holds several figures of one trial, so the chosen one is first gathered into
    // a vector of its own, afresh for each mode.
    const auto part = [&results](Sample OnsetParts::*sample) {
        std::array<FilteredSummary, 2> byMode;
        for (std::size_t mode = 0; mode < Modes.size(); ++mode) {
            std::vector<Sample> samples;
            for (const OnsetParts& parts : results[mode].onsets) {
                samples.push_back(parts.*sample);
            }
            byMode[mode] = SummariseNarrow(samples, BracketLimit);
        }
        return byMode;
    };
    const auto all = [&results](std::vector<double> ModeResults::*values) {
        // The 0 is the left-out count: nothing is filtered here, so the table's "out" column reads
        // 0.
        return std::array{FilteredSummary{Summarise(results[0].*values), 0},
                          FilteredSummary{Summarise(results[1].*values), 0}};
    };
    return {
        {"second-button error", "ms", narrow(&ModeResults::secondButtonError)},
        {"stimulus-time offset", "ms", narrow(&ModeResults::stimulusOffset)},
        {"onset lateness", "ms", narrow(&ModeResults::onsetLateness)},
        {"onset lateness by the server's stamp", "ms", part(&OnsetParts::stampedLateness)},
        {"  frame chosen: due start - due", "ms", part(&OnsetParts::frameChoice)},
        {"  server: stamp - frame's due start", "ms", part(&OnsetParts::frameStampLateness)},
        {"  observer: sight - stamp", "ms", part(&OnsetParts::sightAfterStamp)},
        {"onset - due by the compositor's stamp", "ms",
         narrow(&ModeResults::compositorOnsetLateness)},
        {"  observer: sight - compositor's stamp", "ms",
         narrow(&ModeResults::sightAfterCompositorStamp)},
        {"bracket: left press", "ms", all(&ModeResults::pressBracket)},
        {"bracket: disc appearance", "ms", all(&ModeResults::appearanceBracket)},
        {"bracket: left release", "ms", all(&ModeResults::releaseBracket)},
        {"bracket: right press", "ms", all(&ModeResults::rightPressBracket)},
        {"start-up to painted window", "ms", all(&ModeResults::startUps)},
        {"page faults to painted window", "count", all(&ModeResults::startUpFaults)},
        {"  cost of one page fault here", "us", all(&ModeResults::faultMicroseconds)},
        {"resident memory after start-up", "MB", all(&ModeResults::residentMb)},
        {"CPU while idle", "%", all(&ModeResults::idleCpu)},
    };
}

} // namespace kelvora::bench
