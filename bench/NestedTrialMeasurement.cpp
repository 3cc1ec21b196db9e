/*
 * Runs one launch in two passes. The first drives the trials through the host's pointer and keeps
 * what the observer saw; the second waits for the program's run file and compares it with those
 * observations, trial by trial. The results are touched only in the second pass, once enough
 * measurements have been found.
 */
#include "NestedTrialMeasurement.h"

#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

#include "InjectorPauses.h"
#include "LaunchSettings.h"
#include "MonotonicClock.h"
#include "RunFileText.h"
#include "WaylandKelvoraApp.h"

namespace kelvora::bench {

using namespace std::chrono_literals;

bool MeasureNestedTrials(const BenchOptions& options, Mode mode, int count,
                         e2e::XServerSession& host, e2e::WaylandSession& session,
                         const std::filesystem::path& logs, std::mt19937& random,
                         ModeResults& results) {
    // Declared before the app, so that the settings folder outlives the program using it.
    const LaunchSettings settings(options, mode, count);
    e2e::XDriver& driver = host.Driver();
    e2e::WaylandKelvoraApp app(session, settings.ForNested(options, logs), logs / "screen.png");
    const e2e::Point rest = e2e::WaylandKelvoraApp::RestingPoint();
    driver.MovePointer(rest.x, rest.y);
    // With a delay of 1000 ms this is 6 s, and the two tries below get 12 s together.
    const auto discTimeout = std::chrono::milliseconds(options.delayMs) + 5s;
    std::vector<ObservedTrial> trials;
    for (int number = 1; number <= count; ++number) {
        ObservedTrial trial;
        // The trial is the one the last press starts.
        constexpr int PressTries = 2;
        // Each press overwrites leftPress, so after a second try it holds the press that counts.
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
        // The three pauses are drawn in the same order in each trial. A trial that fails before
        // them draws none, but it also ends the run.
        std::this_thread::sleep_for(HoldBeforeRelease(random));
        trial.leftRelease = driver.ReleaseButton(1);
        std::this_thread::sleep_for(ReleaseToRightPress(random));
        trial.rightPress = driver.PressButton(3);
        driver.ReleaseButton(3);
        trials.push_back(trial);
        std::this_thread::sleep_for(BetweenTrials(random));
    }
    // The pointer's picture away from where the next start-up looks for the black page; the first
    // start-up finds it where the compositor's session left it, outside the window.
    driver.MovePointer(0, e2e::WaylandSession::ScreenHeight - 1);
    // The program is still running and may not have written the last trial yet, hence the wait of
    // up to 10 s.
    const auto file = e2e::WaitForMeasurements(settings.DataHome(), trials.size(), 10s);
    if (!file) {
        std::cerr << "the run file does not hold one line per trial\n";
        return false;
    }
    const auto delay = std::chrono::milliseconds(options.delayMs);
    for (std::size_t i = 0; i < trials.size(); ++i) {
        const ObservedTrial& trial = trials[i];
        // Trials and rows are matched by position alone, which is why each trial driven above must
        // leave exactly one row.
        auto fields = file->rows[i];
        const auto stimulusMs = e2e::FieldNumber(fields["stimulus_ms"]);
        const auto secondButtonMs = e2e::FieldNumber(fields["second_button_ms"]);
        if (!stimulusMs || !secondButtonMs) {
            std::cerr << "trial " << i + 1 << " has no times in the run file\n";
            return false;
        }
        AddTrial(trial, CompareTrial(trial, {*stimulusMs, *secondButtonMs}, delay), results);
        const auto stampUs = e2e::FieldNumber(fields["frame_stamp_us"]);
        if (fields["onset_source"] == "presented_frame" && stampUs) {
            // The file gives microseconds: 1234.5 becomes 1234500 ns, and anything finer is cut
            // off.
            const std::chrono::nanoseconds stamp{static_cast<std::int64_t>(*stampUs * 1000.0)};
            // Counted from the earliest moment the press can have happened, so the true lateness
            // is smaller by at most the bracket's width. With a press between 0 and 0.2 ms, a
            // delay of 1000 ms and a stamp at 1012 ms, this gives 12 ms and the truth lies between
            // 11.8 and 12.
            results.compositorOnsetLateness.push_back(
                {e2e::ToMilliseconds(stamp - trial.leftPress.before - delay),
                 trial.leftPress.Width()});
            // Negative when the stamp lies after the estimated moment of sight; the width of the
            // bounds goes along as its uncertainty.
            results.sightAfterCompositorStamp.push_back(
                {e2e::ToMilliseconds(trial.discAppeared.Estimate() - stamp),
                 trial.discAppeared.Bounds().Width()});
        } else if (mode == Mode::Precise) {
            // Classic trials without a presented stamp are left uncounted.
            ++results.unreportedFrames;
        }
    }
    app.Terminate(10s);
    return true;
}

} // namespace kelvora::bench
