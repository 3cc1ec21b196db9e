/*
 * Reads onset moments from text and scores recovered ones against the true ones. StatedUncertainty
 * reads on past the note it finds, so on a shared stream any moments above the note are lost to a
 * later ReadMoments.
 */
#include "OnsetErrors.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace kelvora::bench {

std::vector<std::int64_t> ReadMoments(std::istream& lines) {
    std::vector<std::int64_t> moments;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() != '#') {
            moments.push_back(std::stoll(line));
        }
    }
    return moments;
}

std::optional<std::int64_t> StatedUncertainty(std::istream& lines) {
    const std::string prefix = "# within ";
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(prefix)) {
            return std::stoll(line.substr(prefix.size()));
        }
    }
    return std::nullopt;
}

OnsetErrors CompareOnsets(const std::vector<std::int64_t>& truth,
                          const std::vector<std::int64_t>& recovered, std::int64_t window) {
    std::vector<std::int64_t> sorted = truth;
    std::ranges::sort(sorted);
    std::vector<bool> taken(sorted.size(), false);
    OnsetErrors errors;
    for (const std::int64_t onset : recovered) {
        // The first true onset not before this one; the nearest is either it or its predecessor.
        // With true ones at 100 and 200, 140 finds 200 and steps back to 100, as 40 is less than
        // 60. A tie keeps the later.
        auto nearest = std::ranges::lower_bound(sorted, onset);
        if (nearest != sorted.begin() &&
            (nearest == sorted.end() || onset - *std::prev(nearest) < *nearest - onset)) {
            --nearest;
        }
        // The end is reached here only when there are no true onsets at all.
        if (nearest == sorted.end() || std::abs(onset - *nearest) > window) {
            ++errors.Unmatched;
            continue;
        }
        // Two recovered onsets may take the same true one: both differences are kept, and it still
        // counts as taken once.
        taken[static_cast<std::size_t>(nearest - sorted.begin())] = true;
        errors.Differences.push_back(static_cast<double>(onset - *nearest) / 1e6);
    }
    errors.Missed = static_cast<std::size_t>(std::ranges::count(taken, false));
    return errors;
}

} // namespace kelvora::bench
