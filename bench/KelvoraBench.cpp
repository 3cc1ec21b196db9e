// Drives the built program as an independent observer would and reports how exactly it measures,
// how fast it starts and what it costs while idle.
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "BenchOptions.h"
#include "KelvoraApp.h"
#include "MonotonicClock.h"
#include "ProcessStatistics.h"
#include "SettingsFile.h"
#include "Statistics.h"
#include "TableText.h"
#include "TemporaryFolder.h"
#include "XServerSession.h"

namespace kelvora::bench {
namespace {

using namespace std::chrono_literals;
using e2e::KelvoraApp;

struct Figure {
    std::string metric;
    std::string unit;
    Summary summary;
    std::string target;
};

// Each input moment is taken when XSync returns; the moment before the request bounds how long
// the server took to answer, time in which it may already serve the program's reaction.
struct Trial {
    std::chrono::nanoseconds pressed{};
    std::chrono::nanoseconds seen{};
    std::chrono::nanoseconds releaseSent{};
    std::chrono::nanoseconds released{};
    std::chrono::nanoseconds rightPressSent{};
    std::chrono::nanoseconds rightPressed{};
};

double LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = -1;
    file >> load;
    return load;
}

std::chrono::milliseconds RandomMs(std::mt19937& random, int low, int high) {
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(low, high)(random));
}

KelvoraApp::Launch LaunchIn(const BenchOptions& options, const e2e::TemporaryFolder& configHome,
                            const std::filesystem::path& logs) {
    return {options.program, configHome.Path(), logs / "kelvora.log", {}, {}};
}

// Start-up time and resident memory over several launches; idle CPU on the first one.
void MeasureStartUp(const BenchOptions& options, e2e::XServerSession& session,
                    const std::filesystem::path& logs, std::vector<Figure>& figures) {
    std::vector<double> startUps;
    std::vector<double> residentMb;
    std::vector<double> idleCpu;
    for (int launch = 0; launch < options.launches; ++launch) {
        e2e::TemporaryFolder configHome;
        KelvoraApp app(session, LaunchIn(options, configHome, logs));
        startUps.push_back(e2e::ToMilliseconds(app.StartUpTime()));
        std::this_thread::sleep_for(1s);
        if (const auto kilobytes = e2e::ResidentKilobytes(app.Pid())) {
            residentMb.push_back(static_cast<double>(*kilobytes) / 1024.0);
        }
        if (launch == 0 && options.idleSeconds > 0) {
            const auto before = e2e::CpuSeconds(app.Pid());
            const auto start = e2e::MonotonicNow();
            std::this_thread::sleep_for(std::chrono::seconds(options.idleSeconds));
            const auto after = e2e::CpuSeconds(app.Pid());
            const double wall = e2e::ToMilliseconds(e2e::MonotonicNow() - start) / 1000.0;
            if (before && after) {
                idleCpu.push_back(100.0 * (*after - *before) / wall);
            }
        }
        app.Close(10s);
    }
    figures.push_back(
        {"start-up to maximised, painted window", "ms", Summarise(startUps), "< 200"});
    figures.push_back({"resident memory after start-up", "MB", Summarise(residentMb), "< 60"});
    if (!idleCpu.empty()) {
        figures.push_back(
            {"CPU while idle on the Experiment page", "%", Summarise(idleCpu), "< 1"});
    }
}

// One run of trials with the delay fixed; the injector's moments against the program's table.
bool MeasureTrials(const BenchOptions& options, e2e::XServerSession& session,
                   const std::filesystem::path& logs, std::vector<Figure>& figures) {
    e2e::TemporaryFolder configHome;
    const std::string delay = std::to_string(options.delayMs);
    e2e::WriteSettingsFile(configHome.Path(),
                           {{"number_of_measurements", std::to_string(options.trials)},
                            {"delay_for_stimulus_showup_start", delay},
                            {"delay_for_stimulus_showup_end", delay},
                            {"save_runs", options.saveRuns ? "1" : "0"}});
    KelvoraApp app(session, LaunchIn(options, configHome, logs));
    std::mt19937 random(options.seed);
    std::vector<Trial> trials;
    const auto discTimeout = std::chrono::milliseconds(options.delayMs) + 5s;
    for (int number = 1; number <= options.trials; ++number) {
        Trial trial;
        trial.pressed = app.PressLeft();
        const auto seen = app.WaitForDisc(discTimeout);
        if (!seen) {
            std::cerr << "trial " << number << ": the disc never showed\n";
            app.SaveScreenshot(logs / "no-disc.png");
            return false;
        }
        trial.seen = *seen;
        std::this_thread::sleep_for(RandomMs(random, 150, 400));
        trial.releaseSent = e2e::MonotonicNow();
        trial.released = app.ReleaseLeft();
        std::this_thread::sleep_for(RandomMs(random, 100, 300));
        trial.rightPressSent = e2e::MonotonicNow();
        trial.rightPressed = app.PressRight();
        trials.push_back(trial);
        std::this_thread::sleep_for(RandomMs(random, 50, 150));
        if (number % 20 == 0) {
            std::cerr << number << " trials\n";
        }
    }
    app.OpenPage(e2e::Page::Data);
    const auto text = app.CopyDataToClipboard();
    const auto rows = text ? e2e::ParseTableText(*text) : std::nullopt;
    if (!rows || rows->size() != trials.size()) {
        std::cerr << "the clipboard does not hold one row per trial\n";
        app.SaveScreenshot(logs / "table.png");
        return false;
    }
    std::vector<double> secondButtonError;
    std::vector<double> stimulusOffset;
    std::vector<double> onsetLateness;
    std::vector<double> releaseRoundTrip;
    std::vector<double> rightPressRoundTrip;
    for (std::size_t i = 0; i < trials.size(); ++i) {
        const Trial& trial = trials[i];
        secondButtonError.push_back((*rows)[i].secondButtonMs -
                                    e2e::ToMilliseconds(trial.rightPressed - trial.released));
        stimulusOffset.push_back((*rows)[i].stimulusMs -
                                 e2e::ToMilliseconds(trial.released - trial.seen));
        onsetLateness.push_back(e2e::ToMilliseconds(trial.seen - trial.pressed) - options.delayMs);
        releaseRoundTrip.push_back(e2e::ToMilliseconds(trial.released - trial.releaseSent));
        rightPressRoundTrip.push_back(
            e2e::ToMilliseconds(trial.rightPressed - trial.rightPressSent));
    }
    figures.push_back({"second-button error", "ms", Summarise(secondButtonError),
                       "median within 0.3, p99 within 1"});
    figures.push_back({"stimulus-time offset", "ms", Summarise(stimulusOffset), "-"});
    figures.push_back({"onset lateness", "ms", Summarise(onsetLateness), "p99 within 22"});
    figures.push_back(
        {"injector: left release, send to XSync", "ms", Summarise(releaseRoundTrip), "-"});
    figures.push_back(
        {"injector: right press, send to XSync", "ms", Summarise(rightPressRoundTrip), "-"});
    app.Close(10s);
    return true;
}

std::string Fixed(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << value;
    return text.str();
}

void Report(const std::vector<Figure>& figures, const BenchOptions& options, long cores,
            double loadBefore, double loadAfter) {
    std::cout << "Kelvora benchmark: " << options.trials << " trials, delay " << options.delayMs
              << " ms, " << options.launches << " launches; " << cores << " cores, load average "
              << loadBefore << " before, " << loadAfter << " after\n\n";
    std::cout << std::left << std::setw(40) << "metric" << std::setw(5) << "unit" << std::right
              << std::setw(6) << "n" << std::setw(10) << "median" << std::setw(10) << "p95"
              << std::setw(10) << "p99" << std::setw(10) << "max"
              << "  target\n";
    std::ofstream csv(options.csv);
    csv << "metric,unit,count,median,p95,p99,max,target,cores,load_before,load_after\n";
    for (const Figure& figure : figures) {
        const Summary& s = figure.summary;
        std::cout << std::left << std::setw(40) << figure.metric << std::setw(5) << figure.unit
                  << std::right << std::setw(6) << s.count << std::setw(10) << Fixed(s.median)
                  << std::setw(10) << Fixed(s.p95) << std::setw(10) << Fixed(s.p99) << std::setw(10)
                  << Fixed(s.maximum) << "  " << figure.target << '\n';
        csv << '"' << figure.metric << "\"," << figure.unit << ',' << s.count << ','
            << Fixed(s.median) << ',' << Fixed(s.p95) << ',' << Fixed(s.p99) << ','
            << Fixed(s.maximum) << ",\"" << figure.target << "\"," << cores << ',' << loadBefore
            << ',' << loadAfter << '\n';
    }
    std::cout << "\nCSV: " << options.csv.string() << '\n';
}

} // namespace
} // namespace kelvora::bench

int main(int argc, char** argv) {
    using namespace kelvora;
    const auto options = bench::ParseBenchOptions(argc, argv);
    if (!options) {
        return 2;
    }
    try {
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        const double loadBefore = bench::LoadAverage();
        const std::filesystem::path logs =
            std::filesystem::absolute(options->csv).parent_path() / "bench-logs";
        std::filesystem::create_directories(logs);
        e2e::XServerSession session(logs);
        std::vector<bench::Figure> figures;
        if (!bench::MeasureTrials(*options, session, logs, figures)) {
            return 1;
        }
        bench::MeasureStartUp(*options, session, logs, figures);
        bench::Report(figures, *options, cores, loadBefore, bench::LoadAverage());
    } catch (const std::exception& error) {
        std::cerr << "benchmark failed: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
