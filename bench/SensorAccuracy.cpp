// How far the sensor checks place each onset from the moment the sensor simulator played it.
//
//   sensor_accuracy NAME TRUE_ONSETS RECOVERED_ONSETS [TOLERANCE_NS]
//
// Prints the distribution of recovered less true onset for NAME; with a tolerance, fails when
// any recovered onset lies farther than it plus the simulator's own stated uncertainty, or
// pairs with no true one. A true onset left over is no failure here: the simulator also sees
// the report's white page come up where the disc was.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "OnsetErrors.h"
#include "Statistics.h"

namespace {

// The checks' events lie most of a second apart.
constexpr std::int64_t PairingWindow = 100'000'000;

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s NAME TRUE_ONSETS RECOVERED_ONSETS [TOLERANCE_NS]\n",
                     argv[0]);
        return 2;
    }
    std::ifstream trueFile(argv[2]);
    std::ifstream recoveredFile(argv[3]);
    if (!trueFile || !recoveredFile) {
        std::fprintf(stderr, "cannot read %s or %s\n", argv[2], argv[3]);
        return 2;
    }
    const std::vector<std::int64_t> truth = kelvora::bench::ReadMoments(trueFile);
    trueFile.clear();
    trueFile.seekg(0);
    const std::int64_t simulatorUncertainty =
        kelvora::bench::StatedUncertainty(trueFile).value_or(0);
    const kelvora::bench::OnsetErrors errors = kelvora::bench::CompareOnsets(
        truth, kelvora::bench::ReadMoments(recoveredFile), PairingWindow);
    std::vector<double> sizes;
    for (const double difference : errors.Differences) {
        sizes.push_back(std::abs(difference));
    }
    const kelvora::bench::Summary bias = kelvora::bench::Summarise(errors.Differences);
    const kelvora::bench::Summary size = kelvora::bench::Summarise(sizes);
    std::printf("%s: %zu recovered, %zu unmatched, %zu missed; recovered - true: median %.4f ms; "
                "|recovered - true|: median %.4f ms, p95 %.4f ms, p99 %.4f ms, max %.4f ms; "
                "the simulator's own uncertainty %.4f ms\n",
                argv[1], size.count, errors.Unmatched, errors.Missed, bias.median, size.median,
                size.p95, size.p99, size.maximum, static_cast<double>(simulatorUncertainty) / 1e6);
    if (argc == 5) {
        const double tolerance =
            static_cast<double>(std::atoll(argv[4]) + simulatorUncertainty) / 1e6;
        if (size.count == 0 || errors.Unmatched > 0 || size.maximum > tolerance) {
            std::printf("%s: beyond %.4f ms or not every onset paired\n", argv[1], tolerance);
            return 1;
        }
    }
    return 0;
}
