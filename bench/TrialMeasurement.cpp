/*
 * Runs one launch's trials by injecting button events and watching for the disc, then compares
 * what was observed with the table the program itself recorded. The trials and the server's frame
 * reports are first collected in two vectors that share an index. Once all trials are done, the
 * table is copied through the clipboard and joined to them by position. Results are added only
 * after that, so a launch that fails on the way adds nothing.
 */
#include "TrialMeasurement.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "InjectorPauses.h"
#include "KelvoraApp.h"
#include "LaunchSettings.h"
#include "OnsetSplit.h"
#include "PresentObserver.h"
#include "TableText.h"

namespace kelvora::bench {
namespace {

using namespace std::chrono_literals;

// Keeps two fields of each completion the observer hands over: the frame counter (msc) and the
// server's time stamp (ust).
std::vector<ReportedFrame> TakeReportedFrames(e2e::PresentObserver& observer) {
    std::vector<ReportedFrame> frames;
    for (const e2e::PresentCompletion& completion : observer.TakePixmapPresentations()) {
        frames.push_back({completion.msc, completion.ust});
    }
    return frames;
}

// Splits one trial's onset by the frame that showed the disc. A trial without such a frame is only
// counted, so the onset parts can hold fewer samples than the rows built from whole trials.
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

} // namespace

bool MeasureTrials(const BenchOptions& options, Mode mode, int count, e2e::XServerSession& session,
                   const std::filesystem::path& logs, std::mt19937& random, ModeResults& results) {
    const LaunchSettings settings(options, mode, count);
    e2e::KelvoraApp app(session, settings.For(options, logs));
    std::vector<ObservedTrial> trials;
    std::vector<std::vector<ReportedFrame>> presentations;
    // The X server's reports of the program's presentations reach every client that asks.
    std::unique_ptr<e2e::PresentObserver> frames;
    // The observer has to exist before the first press, or the frames of the first trial could go
    // unreported. It is made only for the precise mode and only when the Present extension is not
    // hidden from the program. Otherwise the pointer stays null and the onset is not split.
    if (mode == Mode::Precise && !options.withoutPresent) {
        frames = std::make_unique<e2e::PresentObserver>(session.DisplayName(), app.Window());
    }
    // The wait has to cover the drawn delay itself, so the margin comes on top: a delay of 300 ms
    // gives 5.3 s.
    const auto discTimeout = std::chrono::milliseconds(options.delayMs) + 5s;
    for (int number = 1; number <= count; ++number) {
        ObservedTrial trial;
        trial.leftPress = app.PressLeft();
        const auto appeared = app.WaitForDisc(discTimeout);
        if (!appeared) {
            std::cerr << ModeNames[Index(mode)] << " trial " << number
                      << ": the disc never showed\n";
            app.SaveScreenshot(logs / "no-disc.png");
            return false;
        }
        trial.discAppeared = *appeared;
        // The pauses within and between trials come from the caller's generator, which carries on
        // from launch to launch instead of starting again.
        std::this_thread::sleep_for(HoldBeforeRelease(random));
        trial.leftRelease = app.ReleaseLeft();
        std::this_thread::sleep_for(ReleaseToRightPress(random));
        trial.rightPress = app.PressRight();
        trials.push_back(trial);
        // An entry is added even without an observer, so that presentations[i] always belongs to
        // trials[i]. Taking the frames after each trial keeps those of different trials apart.
        presentations.push_back(frames ? TakeReportedFrames(*frames)
                                       : std::vector<ReportedFrame>{});
        std::this_thread::sleep_for(BetweenTrials(random));
    }
    app.OpenPage(e2e::Page::Data);
    const auto text = app.CopyDataToClipboard();
    const auto rows = text ? e2e::ParseTableText(*text) : std::nullopt;
    // Rows and trials are paired by position alone, so with a missing or extra row a trial could
    // be compared with another one's figures.
    if (!rows || rows->size() != trials.size()) {
        std::cerr << "the clipboard does not hold one row per trial\n";
        app.SaveScreenshot(logs / "table.png");
        return false;
    }
    for (std::size_t i = 0; i < trials.size(); ++i) {
        const ObservedTrial& trial = trials[i];
        // Each trial is compared against the same fixed delay that the launch was set up with.
        AddTrial(trial,
                 CompareTrial(trial, {(*rows)[i].stimulusMs, (*rows)[i].secondButtonMs},
                              std::chrono::milliseconds(options.delayMs)),
                 results);
        if (frames) {
            AddOnsetParts(trial, presentations[i], options, results);
        }
    }
    app.Close(10s);
    return true;
}

} // namespace kelvora::bench
