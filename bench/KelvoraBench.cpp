// Drives the built program as an independent observer would and reports, for the classic and the
// precise timing side by side, how exactly it measures, how fast it starts and what it costs while
// idle.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "AccessibilityBus.h"
#include "BenchOptions.h"
#include "KelvoraApp.h"
#include "MonotonicClock.h"
#include "OnsetSplit.h"
#include "PageFaultCost.h"
#include "PresentObserver.h"
#include "ProcessStatistics.h"
#include "RunFileText.h"
#include "SettingsFile.h"
#include "TableText.h"
#include "TemporaryFolder.h"
#include "TrialComparison.h"
#include "WaylandKelvoraApp.h"
#include "WaylandSession.h"
#include "XServerSession.h"

namespace kelvora::bench {
namespace {

using namespace std::chrono_literals;
using e2e::KelvoraApp;

// The enumerators' values 0 and 1 are the positions in Modes, ModeNames, Results and Row::byMode,
// so the order must stay the same in all of them.
enum class Mode { Classic, Precise };
constexpr std::array<Mode, 2> Modes{Mode::Classic, Mode::Precise};
constexpr std::array<const char*, 2> ModeNames{"classic", "precise"};

// The position of a mode's entry in the arrays kept per mode.
std::size_t Index(Mode mode) {
    return static_cast<std::size_t>(mode);
}

// Launches alternate between the modes every so many trials, so that a change in the machine's
// load falls on both.
constexpr int TrialsPerLaunch = 50;
// A wider bracket leaves too much room for where the event really was.
constexpr auto BracketLimit = 1ms;

// All that is collected for one mode over all its launches. The measuring functions append to it
// and Rows summarises it. A Sample carries the bracket that limits its accuracy, and wide ones are
// left out of the summary; the plain numbers are summarised in full.
struct ModeResults {
    std::vector<Sample> secondButtonError;
    std::vector<Sample> stimulusOffset;
    std::vector<Sample> onsetLateness;
    // Precise trials with a presentation reported before the disc was seen.
    std::vector<OnsetParts> onsets;
    // Precise trials with no presentation reported before the disc was seen.
    int unreportedFrames = 0;
    // Nested trials whose onset came from the compositor's presented stamp.
    std::vector<Sample> compositorOnsetLateness;
    // How much later the observer saw the disc on the host's screen than the compositor's stamp
    // says it was presented.
    std::vector<Sample> sightAfterCompositorStamp;
    // The widths in milliseconds of the observer's brackets, one entry per compared trial. They
    // show how well the observer itself could place each event.
    std::vector<double> pressBracket;
    std::vector<double> appearanceBracket;
    std::vector<double> releaseBracket;
    std::vector<double> rightPressBracket;
    std::vector<double> startUps;
    // These lists may be shorter than startUps, since a figure that could not be read is skipped.
    std::vector<double> startUpFaults;
    std::vector<double> faultMicroseconds;
    std::vector<double> residentMb;
    // Percent of one core, taken in the first launch of each mode only.
    std::vector<double> idleCpu;
};

using Results = std::array<ModeResults, 2>;

// One metric as a line of the table, with its figures for the classic mode first and the precise
// mode second.
struct Row {
    std::string metric;
    std::string unit;
    std::array<FilteredSummary, 2> byMode;
};

// The first number in the file is the average over the last minute. If the file cannot be opened
// the result stays -1.
double LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = -1;
    file >> load;
    return load;
}

// Both limits are included. The generator is passed by reference, so each call moves it on and the
// sequence of draws is what the seed repeats.
std::chrono::milliseconds RandomMs(std::mt19937& random, int low, int high) {
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(low, high)(random));
}

double WidthMs(const e2e::Bracket& bracket) {
    return e2e::ToMilliseconds(bracket.Width());
}

// The server's own rate is taken as 60 Hz. This also covers X.Org, where --fps is refused. The
// value goes into the onset split as well as the reports, so it has to match what the server
// really runs at.
int ServerFramesPerSecond(const BenchOptions& options) {
    return options.framesPerSecond > 0 ? options.framesPerSecond : 60;
}

// A settings folder for one launch in one mode.
class LaunchSettings {
public:
    // Writes the settings file straight away, so it is there before the program starts. The object
    // has to outlive the program it configures, since the temporary folder goes with it.
    LaunchSettings(const BenchOptions& options, Mode mode, int measurements) {
        const std::string delay = std::to_string(options.delayMs);
        // The number of measurements is the number of trials the caller will drive. Start and end
        // of the delay get the same value, which leaves the program no range to choose from and
        // gives the observer a known due moment.
        e2e::SettingsEntries entries{{"number_of_measurements", std::to_string(measurements)},
                                     {"delay_for_stimulus_showup_start", delay},
                                     {"delay_for_stimulus_showup_end", delay},
                                     {"precise_timing", mode == Mode::Precise ? "1" : "0"},
                                     {"save_runs", options.saveRuns ? "1" : "0"}};
        if (options.hidden) {
            entries.emplace_back("show_instructions", "0");
            entries.emplace_back("show_fixation_point", "0");
        }
        e2e::WriteSettingsFile(configHome_.Path(), entries);
    }

    // What a launch directly in the X server needs. The two variables are set only when their
    // option is given, so a normal run carries neither.
    KelvoraApp::Launch For(const BenchOptions& options, const std::filesystem::path& logs) const {
        std::map<std::string, std::string> environment;
        if (options.withoutPresent) {
            environment.emplace("KELVORA_TEST_HIDE_PRESENT", "1");
        }
        if (options.withoutInputThread) {
            environment.emplace("KELVORA_TEST_HIDE_INPUT_THREAD", "1");
        }
        return {
            options.program, configHome_.Path(), logs / "kelvora.log", {}, std::move(environment)};
    }

    // Where the program saves its runs.
    std::filesystem::path DataHome() const { return configHome_.Path() / "share"; }

    // The nested counterpart of For. It passes no extra environment, which is why the option
    // parser refuses the two hiding options together with --nested.
    e2e::WaylandKelvoraApp::Launch ForNested(const BenchOptions& options,
                                             const std::filesystem::path& logs) const {
        return {options.program,
                options.xwayland ? e2e::WaylandClient::XWayland : e2e::WaylandClient::Native,
                configHome_.Path(), logs / "kelvora.log"};
    }

private:
    e2e::TemporaryFolder configHome_;
};

// Start-up time and resident memory of one launch; idle CPU when asked for.
void MeasureStartUp(const BenchOptions& options, Mode mode, bool measureIdle,
                    e2e::XServerSession& session, const std::filesystem::path& logs,
                    ModeResults& results) {
    // No trial is run here; the count only gives the settings the same number of measurements as a
    // full launch of trials.
    const LaunchSettings settings(options, mode, TrialsPerLaunch);
    KelvoraApp app(session, settings.For(options, logs));
    // The page faults are read right after this and before the pause, so that they belong to the
    // start-up and not to what the program does later.
    results.startUps.push_back(e2e::ToMilliseconds(app.StartUpTime()));
    // Where a page fault costs tens of microseconds, as in some virtual machines, they are most of
    // the start-up: their count says how much.
    if (const auto faults = e2e::MinorFaults(app.Pid())) {
        results.startUpFaults.push_back(static_cast<double>(*faults));
    }
    if (const auto cost = PageFaultMicroseconds()) {
        results.faultMicroseconds.push_back(*cost);
    }
    // Gives the program a second to settle, so that the memory figure and the idle period do not
    // include the tail of the start-up.
    std::this_thread::sleep_for(1s);
    if (const auto kilobytes = e2e::ResidentKilobytes(app.Pid())) {
        results.residentMb.push_back(static_cast<double>(*kilobytes) / 1024.0);
    }
    if (measureIdle && options.idleSeconds > 0) {
        const auto before = e2e::CpuSeconds(app.Pid());
        const auto start = e2e::MonotonicNow();
        // The wall time is measured around the sleep, as a sleep may last longer than asked.
        std::this_thread::sleep_for(std::chrono::seconds(options.idleSeconds));
        const auto after = e2e::CpuSeconds(app.Pid());
        const double wall = e2e::ToMilliseconds(e2e::MonotonicNow() - start) / 1000.0;
        if (before && after) {
            // CPU seconds over wall seconds as a percentage: 0.05 s of CPU time in 10 s gives 0.5
            // %. Several busy threads can bring it above 100.
            results.idleCpu.push_back(100.0 * (*after - *before) / wall);
        }
    }
    app.Close(10s);
}

// Reduces the X server's completions to the two values the onset split works with, the frame
// counter and the time stamp, in the order they were reported.
std::vector<ReportedFrame> TakeReportedFrames(e2e::PresentObserver& observer) {
    std::vector<ReportedFrame> frames;
    for (const e2e::PresentCompletion& completion : observer.TakePixmapPresentations()) {
        frames.push_back({completion.msc, completion.ust});
    }
    return frames;
}

// Splits one precise trial's onset into its parts, or counts the trial as unreported when no
// presentation fits the moment the disc was seen. Each call adds to exactly one of the two, so
// together they make up the trials compared with an observer running.
void AddOnsetParts(const ObservedTrial& trial, const std::vector<ReportedFrame>& reported,
                   const BenchOptions& options, ModeResults& results) {
    const auto frame = FrameThatShowedTheDisc(reported, trial.discAppeared);
    if (!frame) {
        ++results.unreportedFrames;
        return;
    }
    const OnsetParts parts = SplitOnset(trial, *frame, std::chrono::milliseconds(options.delayMs),
                                        ServerFramesPerSecond(options));
    results.onsets.push_back(parts);
}

// One launch's trials with the delay fixed; the observer's moments against the program's table.
bool MeasureTrials(const BenchOptions& options, Mode mode, int count, e2e::XServerSession& session,
                   const std::filesystem::path& logs, std::mt19937& random, ModeResults& results) {
    // Declared before the program so that it is destroyed after it: the settings folder must exist
    // as long as the program runs.
    const LaunchSettings settings(options, mode, count);
    KelvoraApp app(session, settings.For(options, logs));
    std::vector<ObservedTrial> trials;
    std::vector<std::vector<ReportedFrame>> presentations;
    // The X server's reports of the program's presentations reach every client that asks.
    std::unique_ptr<e2e::PresentObserver> frames;
    // Classic trials have no parts to split, and with Present hidden the program is meant to take
    // its fallback. In both cases frames stays null, and that switches off everything about onsets
    // below.
    if (mode == Mode::Precise && !options.withoutPresent) {
        frames = std::make_unique<e2e::PresentObserver>(session.DisplayName(), app.Window());
    }
    // Room for the delay itself plus 5 s for a slow machine: with the default delay of 1000 ms the
    // wait ends after 6 s.
    const auto discTimeout = std::chrono::milliseconds(options.delayMs) + 5s;
    for (int number = 1; number <= count; ++number) {
        ObservedTrial trial;
        trial.leftPress = app.PressLeft();
        const auto appeared = app.WaitForDisc(discTimeout);
        if (!appeared) {
            std::cerr << ModeNames[Index(mode)] << " trial " << number
                      << ": the disc never showed\n";
            // The picture is taken while the program still runs, to show what was on the screen
            // instead of the disc.
            app.SaveScreenshot(logs / "no-disc.png");
            return false;
        }
        trial.discAppeared = *appeared;
        // The pauses stand for a person's reaction times. Each trial draws three numbers in a
        // fixed order, and the two modes have generators with the same seed; a draw made in one
        // mode only would shift all later pauses and the modes would no longer see the same ones.
        std::this_thread::sleep_for(RandomMs(random, 150, 400));
        trial.leftRelease = app.ReleaseLeft();
        std::this_thread::sleep_for(RandomMs(random, 100, 300));
        trial.rightPress = app.PressRight();
        trials.push_back(trial);
        // One entry is added per trial even without an observer, so that presentations and trials
        // keep the same index.
        presentations.push_back(frames ? TakeReportedFrames(*frames)
                                       : std::vector<ReportedFrame>{});
        std::this_thread::sleep_for(RandomMs(random, 50, 150));
    }
    // The program's own figures are read only after the last trial, so that changing the page and
    // copying cannot disturb a measurement.
    app.OpenPage(e2e::Page::Data);
    const auto text = app.CopyDataToClipboard();
    const auto rows = text ? e2e::ParseTableText(*text) : std::nullopt;
    // Rows and trials are matched by position alone. One row too few or too many would compare a
    // trial with another one's figures, so the run is given up instead.
    if (!rows || rows->size() != trials.size()) {
        std::cerr << "the clipboard does not hold one row per trial\n";
        app.SaveScreenshot(logs / "table.png");
        return false;
    }
    for (std::size_t i = 0; i < trials.size(); ++i) {
        const ObservedTrial& trial = trials[i];
        // Sets the observer's brackets against the program's two times for the same trial; the
        // fixed delay says when the disc was due.
        const TrialSamples samples =
            CompareTrial(trial, {(*rows)[i].stimulusMs, (*rows)[i].secondButtonMs},
                         std::chrono::milliseconds(options.delayMs));
        results.secondButtonError.push_back(samples.secondButtonError);
        results.stimulusOffset.push_back(samples.stimulusOffset);
        results.onsetLateness.push_back(samples.onsetLateness);
        // Only precise launches with an observer come here, so the classic mode's onsets stay
        // empty and its rows for the parts show no figure.
        if (frames) {
            AddOnsetParts(trial, presentations[i], options, results);
        }
        results.pressBracket.push_back(WidthMs(trial.leftPress));
        results.appearanceBracket.push_back(WidthMs(trial.discAppeared.Bounds()));
        results.releaseBracket.push_back(WidthMs(trial.leftRelease));
        results.rightPressBracket.push_back(WidthMs(trial.rightPress));
    }
    app.Close(10s);
    return true;
}

// One launch's trials inside the nested compositor: the host's pointer drives them, the host's
// screen shows the disc, and the program's run file holds its figures and the compositor's stamp.
bool MeasureNestedTrials(const BenchOptions& options, Mode mode, int count,
                         e2e::XServerSession& host, e2e::WaylandSession& session,
                         const std::filesystem::path& logs, std::mt19937& random,
                         ModeResults& results) {
    // As in MeasureTrials, the settings come first so that their folder outlasts the program.
    const LaunchSettings settings(options, mode, count);
    e2e::XDriver& driver = host.Driver();
    e2e::WaylandKelvoraApp app(session, settings.ForNested(options, logs), logs / "screen.png");
    const e2e::Point rest = e2e::WaylandKelvoraApp::RestingPoint();
    // The pointer is placed once before the trials; the presses below act wherever it rests.
    driver.MovePointer(rest.x, rest.y);
    const auto discTimeout = std::chrono::milliseconds(options.delayMs) + 5s;
    std::vector<ObservedTrial> trials;
    for (int number = 1; number <= count; ++number) {
        ObservedTrial trial;
        // The trial is the one the last press starts.
        constexpr int PressTries = 2;
        // The timeout covers all tries together: with a delay of 1000 ms it is 2 times 6 s, so 12
        // s. Each press overwrites leftPress, so after a second try the bracket of the first is
        // gone.
        const std::optional<e2e::Sighting> appeared = app.PressUntilTheDiscShows(
            [&] { trial.leftPress = driver.PressButton(1); }, [&] { driver.ReleaseButton(1); },
            PressTries * discTimeout, PressTries);
        if (!appeared) {
            std::cerr << ModeNames[Index(mode)] << " trial " << number
                      << ": the disc never showed\n";
            session.SaveScreenshot(logs / "no-disc.png");
            return false;
        }
        trial.discAppeared = *appeared;
        // The same draws in the same order and ranges as in MeasureTrials, which both modes must
        // keep to.
        std::this_thread::sleep_for(RandomMs(random, 150, 400));
        trial.leftRelease = driver.ReleaseButton(1);
        std::this_thread::sleep_for(RandomMs(random, 100, 300));
        trial.rightPress = driver.PressButton(3);
        // Let go at once so that the next trial begins with no button held. The moment of this
        // release is not measured.
        driver.ReleaseButton(3);
        trials.push_back(trial);
        std::this_thread::sleep_for(RandomMs(random, 50, 150));
    }
    // The pointer's picture away from where the next start-up looks for the black page; the first
    // start-up finds it where the compositor's session left it, outside the window.
    driver.MovePointer(0, e2e::WaylandSession::ScreenHeight - 1);
    // Up to 10 s for the file to hold the trials' lines. The rows are then matched to the trials
    // by position, as with the clipboard's table.
    const auto file = e2e::WaitForMeasurements(settings.DataHome(), trials.size(), 10s);
    if (!file) {
        std::cerr << "the run file does not hold one line per trial\n";
        return false;
    }
    const auto delay = std::chrono::milliseconds(options.delayMs);
    for (std::size_t i = 0; i < trials.size(); ++i) {
        const ObservedTrial& trial = trials[i];
        auto fields = file->rows[i];
        const auto stimulusMs = e2e::FieldNumber(fields["stimulus_ms"]);
        const auto secondButtonMs = e2e::FieldNumber(fields["second_button_ms"]);
        // Both times are needed for the comparison. Giving up here leaves results half filled,
        // which does no harm because Measure then fails and nothing is reported.
        if (!stimulusMs || !secondButtonMs) {
            std::cerr << "trial " << i + 1 << " has no times in the run file\n";
            return false;
        }
        const TrialSamples samples = CompareTrial(trial, {*stimulusMs, *secondButtonMs}, delay);
        results.secondButtonError.push_back(samples.secondButtonError);
        results.stimulusOffset.push_back(samples.stimulusOffset);
        results.onsetLateness.push_back(samples.onsetLateness);
        const auto stampUs = e2e::FieldNumber(fields["frame_stamp_us"]);
        // The stamp counts only when the program names the compositor's presented frame as the
        // source of its onset; a stamp with another source is not used.
        if (fields["onset_source"] == "presented_frame" && stampUs) {
            // From microseconds to whole nanoseconds, so that it can be subtracted from the
            // observer's moments: 1234.5 becomes 1234500.
            const std::chrono::nanoseconds stamp{static_cast<std::int64_t>(*stampUs * 1000.0)};
            // The due moment is the start of the press bracket plus the delay. With a press at 500
            // ms, a delay of 1000 ms and a stamp at 1516 ms the lateness is 16 ms. The press may
            // have come later within its bracket, so the bracket's width is the uncertainty.
            results.compositorOnsetLateness.push_back(
                {e2e::ToMilliseconds(stamp - trial.leftPress.before - delay),
                 trial.leftPress.Width()});
            // The stamp is one exact value here, so the uncertainty is that of the sighting alone.
            results.sightAfterCompositorStamp.push_back(
                {e2e::ToMilliseconds(trial.discAppeared.Estimate() - stamp),
                 trial.discAppeared.Bounds().Width()});
        } else if (mode == Mode::Precise) {
            // A precise trial without a usable stamp is counted so that the report can tell; a
            // classic one is passed over.
            ++results.unreportedFrames;
        }
        results.pressBracket.push_back(WidthMs(trial.leftPress));
        results.appearanceBracket.push_back(WidthMs(trial.discAppeared.Bounds()));
        results.releaseBracket.push_back(WidthMs(trial.leftRelease));
        results.rightPressBracket.push_back(WidthMs(trial.rightPress));
    }
    app.Terminate(10s);
    return true;
}

// Turns the collected samples into the report's lines, in the order they are printed. The three
// helpers take a pointer to a member, so that one call summarises the same list for both modes.
std::vector<Row> Rows(const Results& results) {
    // For lists of samples that carry a bracket: those not narrower than the limit are left out
    // and counted.
    const auto narrow = [&results](std::vector<Sample> ModeResults::*samples) {
        return std::array{SummariseNarrow(results[0].*samples, BracketLimit),
                          SummariseNarrow(results[1].*samples, BracketLimit)};
    };
    // The onset parts lie together in one record per trial, so the wanted part is first gathered
    // into a list of its own. A mode without onsets gives an empty list and so a row without
    // figures.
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
    // Plain numbers have no bracket to judge them by, so nothing is filtered and the count left
    // out is 0.
    const auto all = [&results](std::vector<double> ModeResults::*values) {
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

// Three decimals, so a value in milliseconds is shown to the microsecond: 1.23456 becomes 1.235.
std::string Fixed(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << value;
    return text.str();
}

// A figure, or the mark of one that could not be taken.
std::string Shown(double value, bool none, const char* noneMark = "-") {
    // The table uses the default dash, while the CSV passes an empty mark so that the field stays
    // empty and is not read as a number.
    return none ? noneMark : Fixed(value);
}

// The run's conditions in words for the report's heading. The parts for hidden features and for
// nesting appear only when they apply.
std::string Condition(const BenchOptions& options) {
    std::ostringstream text;
    text << (options.hidden ? "instructions and fixation point hidden"
                            : "instructions and fixation point shown")
         << ", accessibility bridge " << (options.accessibility ? "on" : "off") << ", "
         << (options.xorg ? "X.Org (dummy driver)" : "Xvfb") << " at "
         << ServerFramesPerSecond(options) << " Hz"
         << (options.withoutPresent ? ", Present extension hidden from the program" : "")
         << (options.withoutInputThread ? ", input thread hidden from the program" : "");
    if (options.nested != BenchOptions::Nested::None) {
        text << ", the program "
             << (options.xwayland ? "through XWayland of " : "a native Wayland client of ")
             << (options.nested == BenchOptions::Nested::Sway ? "sway" : "Weston")
             << " nested in the X server (no start-up figures)";
    }
    return text.str();
}

// Prints the table and writes the CSV in the same pass over the rows, so both hold the same
// figures. The CSV replaces an earlier file at that path.
void Report(const std::vector<Row>& rows, const BenchOptions& options, long cores,
            double loadBefore, double loadAfter) {
    std::cout << "Kelvora benchmark: " << options.trials << " trials per mode, delay "
              << options.delayMs << " ms, " << options.launches << " launches per mode; "
              << Condition(options) << "; " << cores << " cores, load average " << loadBefore
              << " before, " << loadAfter << " after\n"
              << "The first seven rows keep the trials whose brackets are all narrower than "
              << BracketLimit.count() << " ms; \"out\" counts the others.\n\n";
    constexpr int MetricWidth = 42;
    constexpr int CountWidth = 6;
    constexpr int OutWidth = 5;
    constexpr int FigureWidth = 9;
    // The width of one mode's block: 6 + 5 + 4 * 9 + 2 = 49, where the 2 are the spaces that
    // columns puts at the end. Change both together or the mode names move away from their
    // columns.
    constexpr int ModeWidth = CountWidth + OutWidth + 4 * FigureWidth + 2;
    // Used for the heading and for the figures, so they line up. setw holds for the next output
    // only and is set anew before each one.
    const auto columns = [](const std::string& count, const std::string& out,
                            const std::array<std::string, 4>& figures) {
        std::cout << std::setw(CountWidth) << count << std::setw(OutWidth) << out;
        for (const auto& figure : figures) {
            std::cout << std::setw(FigureWidth) << figure;
        }
        std::cout << "  ";
    };
    // Padding the first mode's name to a whole block puts the second name above the start of the
    // second block.
    std::cout << std::left << std::setw(MetricWidth) << "" << std::setw(ModeWidth) << ModeNames[0]
              << ModeNames[1] << '\n'
              << std::setw(MetricWidth) << "metric" << std::right;
    for (std::size_t mode = 0; mode < Modes.size(); ++mode) {
        columns("n", "out", {"median", "p95", "p99", "max"});
    }
    std::cout << '\n';
    std::ofstream csv(options.csv);
    csv << "metric,unit,mode,count,left_out,median,p95,p99,max,trials,fps,a11y,hidden,"
           "without_present,without_input_thread,server,cores,load_before,load_after\n";
    for (const Row& row : rows) {
        // The alignment stays in force until it is changed, so it is set to left for the metric
        // and back to right for the numbers on every line.
        std::cout << std::left << std::setw(MetricWidth) << row.metric + " (" + row.unit + ")"
                  << std::right;
        for (std::size_t mode = 0; mode < Modes.size(); ++mode) {
            const FilteredSummary& figure = row.byMode[mode];
            const Summary& s = figure.summary;
            // An empty list has no median or percentiles, so its figures are replaced by the mark
            // while the count shows 0.
            const bool none = s.count == 0;
            columns(std::to_string(s.count), std::to_string(figure.leftOut),
                    {Shown(s.median, none), Shown(s.p95, none), Shown(s.p99, none),
                     Shown(s.maximum, none)});
            // One line per metric and mode. Each repeats the run's conditions, so a line can be
            // understood by itself. The switches are written as 0 or 1.
            csv << '"' << row.metric << "\"," << row.unit << ',' << ModeNames[mode] << ','
                << s.count << ',' << figure.leftOut << ',' << Shown(s.median, none, "") << ','
                << Shown(s.p95, none, "") << ',' << Shown(s.p99, none, "") << ','
                << Shown(s.maximum, none, "") << ',' << options.trials << ','
                << ServerFramesPerSecond(options) << ',' << options.accessibility << ','
                << options.hidden << ',' << options.withoutPresent << ','
                << options.withoutInputThread << ',' << (options.xorg ? "xorg" : "xvfb") << ','
                << cores << ',' << loadBefore << ',' << loadAfter << '\n';
        }
        std::cout << '\n';
    }
    std::cout << "\nCSV: " << options.csv.string() << '\n';
}

// Every precise onset's parts, one line a trial, for a closer look at the tails.
void WriteOnsets(const ModeResults& precise, const std::filesystem::path& summaryCsv) {
    // Classic figures are never passed here, and a nested run or one without Present leaves the
    // list empty. No file is written then, and one from an earlier run stays as it is.
    if (precise.onsets.empty()) {
        return;
    }
    // Next to the summary and named after it: kelvora-bench.csv gives kelvora-bench-onsets.csv.
    const std::filesystem::path path =
        summaryCsv.parent_path() / (summaryCsv.stem().string() + "-onsets.csv");
    std::ofstream csv(path);
    csv << "trial,stamped_lateness_ms,frame_choice_ms,stamp_minus_due_start_ms,"
           "sight_minus_stamp_ms,frames_past_first,press_bracket_ms,sight_bounds_ms\n";
    // Converted through a floating-point duration, since whole milliseconds would turn every
    // bracket below 1 ms into 0.
    const auto width = [](const Sample& sample) {
        return Fixed(std::chrono::duration<double, std::milli>(sample.widestBracket).count());
    };
    // Numbers the onsets that were split. A trial with no reported presentation has no entry and
    // takes no number.
    int trial = 0;
    for (const OnsetParts& parts : precise.onsets) {
        csv << ++trial << ',' << Fixed(parts.stampedLateness.valueMs) << ','
            << Fixed(parts.frameChoice.valueMs) << ',' << Fixed(parts.frameStampLateness.valueMs)
            << ',' << Fixed(parts.sightAfterStamp.valueMs) << ',' << parts.framesPastFirst << ','
            << width(parts.frameChoice) << ',' << width(parts.sightAfterStamp) << '\n';
    }
    std::cout << "Onsets: " << path.string() << '\n';
}

// Whether the program took the first frame due at or after the due moment, judged on the
// simulated clock's own grid.
void ReportFrameChoice(const ModeResults& precise) {
    // A nested run has no onsets but may have unreported trials, and the line is then still
    // printed with 0 of 0.
    if (precise.onsets.empty() && precise.unreportedFrames == 0) {
        return;
    }
    // Counted where the press bracket is narrow enough to place the due moment.
    int earlier = 0;
    int first = 0;
    int later = 0;
    for (const OnsetParts& parts : precise.onsets) {
        if (parts.frameChoice.widestBracket < BracketLimit) {
            // The nested choice picks one of the three counters itself, and that one is
            // incremented: -1 frames past the first counts as earlier, 0 as first and 2 as later.
            // Onsets with a wide bracket are in none of them, so the printed total can be smaller
            // than the number of trials.
            ++(parts.framesPastFirst < 0 ? earlier : parts.framesPastFirst == 0 ? first : later);
        }
    }
    std::cout << "Precise frames (press bracket narrower than " << BracketLimit.count()
              << " ms): " << first << " of " << earlier + first + later
              << " the first due at or after the due moment, " << later << " later, " << earlier
              << " earlier; " << precise.unreportedFrames
              << " trials with no presentation reported\n";
}

// The program finds the AT-SPI bus through the session bus only when asked to; without the
// condition it gets neither.
void SetProgramEnvironment(const AccessibilityBus* bus) {
    // Changes the benchmark's own environment, which child processes inherit. It therefore has to
    // be called before the X server and the program are started.
    if (bus != nullptr) {
        setenv("DBUS_SESSION_BUS_ADDRESS", bus->SessionAddress().c_str(), 1);
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    } else {
        // Removes what the user's own desktop session may have set, so that the run without the
        // condition does not depend on where it is started.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    }
}

// Runs the whole measurement in order: the buses, the environment, the X server, the trials and
// then the start-ups. It gives false as soon as one step fails, and the results are then
// incomplete and must not be reported. Objects end in reverse order, so the X server goes before
// the buses.
bool Measure(const BenchOptions& options, const std::filesystem::path& logs, Results& results) {
    std::unique_ptr<AccessibilityBus> bus;
    if (options.accessibility) {
        bus = std::make_unique<AccessibilityBus>(logs);
    }
    SetProgramEnvironment(bus.get());
    std::vector<std::string> serverOptions;
    // Left empty without --fps, so Xvfb keeps its own rate. The option is Xvfb's, and the parser
    // has already refused it together with --xorg.
    if (options.framesPerSecond > 0) {
        serverOptions = {"-fakescreenfps", std::to_string(options.framesPerSecond)};
    }
    const bool nested = options.nested != BenchOptions::Nested::None;
    // These options are for Xvfb as the compositor's host; they are added behind a chosen frame
    // rate and do not replace it.
    if (nested && !options.xorg) {
        const auto hostOptions = e2e::WaylandSession::XvfbHostOptions();
        serverOptions.insert(serverOptions.end(), hostOptions.begin(), hostOptions.end());
    }
    // Nested, the compositor's window takes the screen's top left corner, no window manager's.
    e2e::XServerSession session(options.xorg ? e2e::DisplayServer::Xorg : e2e::DisplayServer::Xvfb,
                                logs, serverOptions,
                                nested ? e2e::WindowManager::None : e2e::WindowManager::Openbox);
    // Both modes see the same reaction times and pauses.
    std::array<std::mt19937, 2> random{std::mt19937(options.seed), std::mt19937(options.seed)};
    if (nested) {
        // One compositor serves all nested launches. It is created after the X server it draws on
        // and is destroyed before it.
        e2e::WaylandSession compositor(options.nested == BenchOptions::Nested::Sway
                                           ? e2e::Compositor::Sway
                                           : e2e::Compositor::Weston,
                                       logs, &session);
        for (int done = 0; done < options.trials; done += TrialsPerLaunch) {
            // The last round takes what is left: 120 trials are run as 50, 50 and 20. Each round
            // launches the program once per mode.
            const int count = std::min(TrialsPerLaunch, options.trials - done);
            for (const Mode mode : Modes) {
                if (!MeasureNestedTrials(options, mode, count, session, compositor, logs,
                                         random[Index(mode)], results[Index(mode)])) {
                    return false;
                }
            }
            std::cerr << done + count << " trials per mode\n";
        }
        // The nested run ends here, so it never reaches the start-up launches below.
        return true;
    }
    for (int done = 0; done < options.trials; done += TrialsPerLaunch) {
        const int count = std::min(TrialsPerLaunch, options.trials - done);
        for (const Mode mode : Modes) {
            // Each mode keeps its own generator and results across the rounds, so the draws go on
            // where the mode's last launch stopped.
            if (!MeasureTrials(options, mode, count, session, logs, random[Index(mode)],
                               results[Index(mode)])) {
                return false;
            }
        }
        // Checked once, after the program has run in both modes. Without a connected bridge the
        // figures would be reported under a condition that did not hold, so the run stops early
        // instead of after all trials.
        if (bus && done == 0 && !bus->BridgeConnected()) {
            std::cerr << "no accessibility bridge reached the AT-SPI bus\n";
            return false;
        }
        std::cerr << done + count << " trials per mode\n";
    }
    for (int launch = 0; launch < options.launches; ++launch) {
        for (const Mode mode : Modes) {
            // Only the first launch of each mode waits for the idle figure. With the defaults that
            // is 2 times 10 s instead of 20 times 10 s.
            MeasureStartUp(options, mode, launch == 0, session, logs, results[Index(mode)]);
        }
    }
    return true;
}

} // namespace
} // namespace kelvora::bench

int main(int argc, char** argv) {
    using namespace kelvora;
    // The exit code is 2 for bad arguments, 1 for a measurement that failed and 0 for a finished
    // report.
    const auto options = bench::ParseBenchOptions(argc, argv);
    if (!options) {
        return 2;
    }
    try {
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        // Taken before any server or program is started, so it shows the load that was there
        // without the benchmark.
        const double loadBefore = bench::LoadAverage();
        // A bare file name has an empty parent path; making it absolute first puts the logs in the
        // folder where the CSV will be.
        const std::filesystem::path logs =
            std::filesystem::absolute(options->csv).parent_path() / "bench-logs";
        std::filesystem::create_directories(logs);
        bench::Results results;
        if (!bench::Measure(*options, logs, results)) {
            return 1;
        }
        // The second load average is read only now, when the measurement is over, and so includes
        // the benchmark's own load.
        bench::Report(bench::Rows(results), *options, cores, loadBefore, bench::LoadAverage());
        bench::ReportFrameChoice(results[bench::Index(bench::Mode::Precise)]);
        bench::WriteOnsets(results[bench::Index(bench::Mode::Precise)], options->csv);
    } catch (const std::exception& error) {
        // Start-up failures such as a bus that never answers arrive here as exceptions. By then
        // the objects in Measure have been destroyed, and the child processes they own with them.
        std::cerr << "benchmark failed: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
