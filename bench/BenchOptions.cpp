/*
 * Turns the command line into a BenchOptions, starting from the struct's defaults and overwriting
 * a field for each argument, so the last of a repeated argument wins. Each argument is judged on
 * its own in the loop, the combinations only after it, so the order of the arguments does not
 * matter. A refusal prints one message on standard error and yields nullopt.
 */
#include "BenchOptions.h"

#include <charconv>
#include <iostream>
#include <string_view>

namespace kelvora::bench {
namespace {

// The whole text must be the number: "12ms" stops at the m and is refused, as are an empty text, a
// leading plus and a value too large for the type. A minus is refused too when Number is unsigned,
// as for the seed.
template <typename Number> bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::optional<BenchOptions> ParseBenchOptions(int argc, char** argv) {
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        const auto equals = argument.find('=');
        // Without an equals sign find gives npos, so the name is the whole argument and the value
        // is empty. A bare --trials then fails in ParseNumber.
        const std::string_view name = argument.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : argument.substr(equals + 1);
        bool good = true;
        if (name == "--kelvora") {
            options.program = value;
        } else if (name == "--csv") {
            options.csv = value;
        } else if (name == "--trials") {
            // No trials: the start-ups alone.
            good = ParseNumber(value, options.trials) && options.trials >= 0;
        } else if (name == "--delay") {
            good = ParseNumber(value, options.delayMs) && options.delayMs >= 0;
        } else if (name == "--launches") {
            good = ParseNumber(value, options.launches) && options.launches > 0;
        } else if (name == "--idle") {
            good = ParseNumber(value, options.idleSeconds) && options.idleSeconds >= 0;
        } else if (name == "--seed") {
            good = ParseNumber(value, options.seed);
        } else if (name == "--fps") {
            good = ParseNumber(value, options.framesPerSecond) && options.framesPerSecond > 0;
        } else if (name == "--xorg" && value.empty()) {
            // A switch matches only with an empty value: --xorg=1 falls through to the last branch
            // and is refused.
            options.xorg = true;
        } else if (name == "--a11y" && value.empty()) {
            options.accessibility = true;
        } else if (name == "--hidden" && value.empty()) {
            options.hidden = true;
        } else if (name == "--without-present" && value.empty()) {
            options.withoutPresent = true;
        } else if (name == "--without-input-thread" && value.empty()) {
            options.withoutInputThread = true;
        } else if (name == "--nested") {
            good = value == "sway" || value == "weston";
            // A name that is neither of the two lands on Weston here, but good is already false
            // and the function returns before the field is used.
            options.nested =
                value == "sway" ? BenchOptions::Nested::Sway : BenchOptions::Nested::Weston;
        } else if (name == "--xwayland" && value.empty()) {
            options.xwayland = true;
        } else if (name == "--save-runs") {
            good = value == "0" || value == "1";
            options.saveRuns = value == "1";
        } else {
            good = false;
        }
        if (!good) {
            std::cerr << "bad argument: " << argument << '\n';
            return std::nullopt;
        }
    }
    // The frame rate is above 0 only when --fps was given, as the parser refuses 0 and less.
    if (options.xorg && options.framesPerSecond > 0) {
        std::cerr << "--fps sets Xvfb's frame rate; the dummy driver's is its mode's\n";
        return std::nullopt;
    }
    const bool nested = options.nested != BenchOptions::Nested::None;
    if (options.xwayland && !nested) {
        std::cerr << "--xwayland needs a nested compositor (--nested=sway|weston)\n";
        return std::nullopt;
    }
    // A nested run takes its figures from the run file, so --save-runs=0 would leave it nothing to
    // read.
    if (nested && (options.withoutPresent || options.withoutInputThread || !options.saveRuns)) {
        std::cerr << "a nested run reads the program's run files and hides nothing from it\n";
        return std::nullopt;
    }
    if (options.program.empty()) {
        std::cerr
            << "usage: kelvora_bench --kelvora=PATH [--csv=PATH] [--trials=N] [--delay=MS]"
               " [--launches=N] [--idle=SECONDS] [--seed=N] [--xorg] [--fps=N] [--a11y] [--hidden]"
               " [--without-present] [--without-input-thread] [--save-runs=0|1]"
               " [--nested=sway|weston [--xwayland]]\n";
        return std::nullopt;
    }
    return options;
}

// 0 stands for no --fps and becomes 60; a given 144 stays 144.
int ServerFramesPerSecond(const BenchOptions& options) {
    return options.framesPerSecond > 0 ? options.framesPerSecond : 60;
}

} // namespace kelvora::bench
