/*
 * Runs one trial of the program for each pairing of display server and timing mode, and compares
 * the recorded times with those an outside observer took. The fixture starts the server, writes
 * the settings, launches the program and then attaches a Present observer to its window. The test
 * brackets the input it sends with clock readings, samples the frame clock before and after the
 * trial, and reads the result twice: from the Data page through the clipboard, and from the run
 * file. The row's flags choose which checks apply, so a mode that presents nothing is held to
 * looser bounds than one with a frame stamp.
 */
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <xcb/present.h>

#include "E2eOptions.h"
#include "EndToEndLimits.h"
#include "KelvoraApp.h"
#include "MonotonicClock.h"
#include "PresentObserver.h"
#include "RunFileText.h"
#include "SettingsFile.h"
#include "TableText.h"
#include "TemporaryFolder.h"
#include "TimingCheckReport.h"
#include "WaitFor.h"
#include "XServerSession.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

// The simulated frame clock runs on the server's millisecond timer.
constexpr double FrameGridToleranceMs = 5.0;
// The fallback paints at the due moment; the observer sees it a poll later.
constexpr double FallbackEarlyToleranceMs = 5.0;
// Wider than the early side because the sight of the disc comes after its painting, which makes
// the recorded time longer than the observed one.
constexpr double FallbackLateToleranceMs = 10.0;
// Bounds each wait for a frame report, including the one for a frame 90 after the first: at 60 Hz
// those 90 frames take 1.5 s.
constexpr auto FrameTimeout = 2s;

// One timing mode: the setting and environment that bring it about, and what the program must then
// report.
struct ModeRow {
    std::string name;
    std::string preciseTiming;
    std::map<std::string, std::string> environment;
    // Whether the program presents the disc through the Present extension.
    bool presents;
    // Whether the times are checked here; the classic times have tests of their own.
    bool timed;
    // What the run file tells: the mode in force, the onset's source, each response's stamp.
    std::string timingMode;
    // In each row below, timingMode is this value and responseStamps joined by a comma and a
    // space, so the three change together.
    std::string onsetSource;
    std::string responseStamps;
    // How the timing check's line on the input thread starts after the trial; not run when empty.
    std::string inputThreadLine = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeRow; failures then show the row's name and not its bytes.
void PrintTo(const ModeRow& row, std::ostream* out) {
    *out << row.name;
}

class PreciseTimingEndToEnd : public testing::TestWithParam<std::tuple<DisplayServer, ModeRow>> {
protected:
    void SetUp() override {
        const auto& [server, row] = GetParam();
        // Server and row both go into the folder's name, so no pairing overwrites the logs and
        // pictures of another.
        artifacts_ = FreshArtifactsFolder("PreciseTiming_" + Name(server) + "_" + row.name);
        session_ = std::make_unique<XServerSession>(server, artifacts_);
        // Written before the launch, so that the program finds the settings when it starts.
        WriteSettingsFile(configHome_.Path(), {{"number_of_measurements", "5"},
                                               {"delay_for_stimulus_showup_start", "300"},
                                               {"delay_for_stimulus_showup_end", "700"},
                                               {"precise_timing", row.preciseTiming}});
        app_ =
            std::make_unique<KelvoraApp>(*session_, KelvoraApp::Launch{Options().program,
                                                                       configHome_.Path(),
                                                                       artifacts_ / "kelvora.log",
                                                                       {},
                                                                       row.environment});
        // Comes last because it needs the window of the running program.
        observer_ = std::make_unique<PresentObserver>(session_->DisplayName(), app_->Window());
    }

    void TearDown() override {
        // GoogleTest calls TearDown even after SetUp failed, so the program may not exist yet.
        if (HasFailure() && app_) {
            app_->SaveScreenshot(artifacts_ / "failure.png");
        }
        // The reverse of SetUp: the observer watches the program's window, and both need the
        // server.
        observer_.reset();
        app_.reset();
        session_.reset();
    }

    std::filesystem::path artifacts_;
    TemporaryFolder configHome_;
    std::unique_ptr<XServerSession> session_;
    std::unique_ptr<KelvoraApp> app_;
    std::unique_ptr<PresentObserver> observer_;

    // An ASSERT that fails in here ends only this method; the calling test goes on with its own
    // checks.
    void CheckRunFile(const ModeRow& row, const Bracket& pressed,
                      const std::vector<PresentCompletion>& presentations);

    // The one run file the program saved, beside its settings.
    std::optional<RunFileText> ReadRunFile() const {
        return ReadOnlyRunFile(configHome_.Path() / "share");
    }
};

// The run file's one row and its header say how the trial was timed; with a presented frame, its
// counter and stamp are the ones the server reported to the observer.
void PreciseTimingEndToEnd::CheckRunFile(const ModeRow& row, const Bracket& pressed,
                                         const std::vector<PresentCompletion>& presentations) {
    std::optional<RunFileText> file;
    // The program writes the file from its own process, so the read is repeated until the row is
    // there; file keeps the last read for the checks below.
    const bool written = WaitFor(
        [&] {
            file = ReadRunFile();
            return file && file->rows.size() == 1;
        },
        10s);
    ASSERT_TRUE(written) << "no run file with one line below " << configHome_.Path();
    EXPECT_EQ(file->header["timing_mode"], row.timingMode);
    EXPECT_EQ(file->header["display_server"], "X11");
    EXPECT_NE(file->header["display_server_vendor"], "NA");
    EXPECT_EQ(file->header["compositor"], "none");
    // Not const, because operator[] adds a missing title as an empty text, which then fails its
    // comparison instead of throwing.
    std::map<std::string, std::string>& fields = file->rows.front();
    EXPECT_EQ(fields["onset_source"], row.onsetSource);
    for (const char* title : {"release_stamp", "second_button_stamp"}) {
        EXPECT_TRUE(StampedAsInForce(fields[title], row.responseStamps))
            << title << ": " << fields[title];
    }
    // Without a presented frame there is nothing to compare with the observer, but the four frame
    // columns must still be there and say NA.
    if (!row.presents) {
        for (const char* title :
             {"frame_counter", "frame_stamp_us", "frame_missed", "frame_copied"}) {
            EXPECT_EQ(fields[title], "NA") << title;
        }
        return;
    }
    ASSERT_EQ(presentations.size(), 1U) << "not one presentation of the disc";
    const PresentCompletion& onset = presentations.front();
    // The run file holds whole microseconds, so the observer's time is brought to that unit before
    // the texts are compared.
    const auto stampUs = std::chrono::duration_cast<std::chrono::microseconds>(onset.ust);
    EXPECT_EQ(fields["frame_counter"], std::to_string(onset.msc));
    EXPECT_EQ(fields["frame_stamp_us"], std::to_string(stampUs.count()));
    EXPECT_EQ(fields["frame_copied"], onset.mode == XCB_PRESENT_COMPLETE_MODE_FLIP ? "0" : "1");
    // The observer cannot tell which answer is right, so either one passes.
    EXPECT_TRUE(fields["frame_missed"] == "0" || fields["frame_missed"] == "1");
    // The lateness counts from the press plus the drawn delay: taken back from the frame's stamp
    // it gives the press's stamp, which lies within the millisecond the server took it in.
    const double pressStampMs = static_cast<double>(stampUs.count()) / 1000.0 -
                                std::stod(fields["delay_ms"]) -
                                std::stod(fields["onset_lateness_ms"]);
    // For example, a frame stamped at 10500.0 ms with a delay of 480 and a lateness of 3.5 puts
    // the press at 10016.5 ms.
    EXPECT_GE(pressStampMs, ToMilliseconds(pressed.before - InputTimeResolution));
    EXPECT_LE(pressStampMs, ToMilliseconds(pressed.after + InputTimeResolution));
}

TEST_P(PreciseTimingEndToEnd, TrialTimedFromTheDiscsFrameToTheInputEvents) {
    const ModeRow& row = std::get<1>(GetParam());
    ASSERT_TRUE(observer_->Available()) << "the X server has no Present extension";
    // Taken before the press, so the disc's frame must have a higher counter than this one.
    const auto gridStart = observer_->Frame(0, FrameTimeout);
    ASSERT_TRUE(gridStart) << "no frame report";
    // Throws away what was presented up to now; the later count of exactly one presentation
    // depends on it.
    observer_->TakePixmapPresentations();

    const Bracket pressed = app_->PressLeft();
    const auto seen = app_->WaitForDisc(DiscTimeout);
    ASSERT_TRUE(seen) << "the disc never showed";
    std::this_thread::sleep_for(200ms);
    const auto releasing = MonotonicNow();
    // The observer's own moments: the request sent before, the answer back after.
    const auto released = app_->ReleaseLeft().after;
    std::this_thread::sleep_for(150ms);
    const auto rightPressing = MonotonicNow();
    const auto rightPressed = app_->PressRight().after;

    // A span of 90 frames evens out the jitter of single stamps in the period worked out below.
    const auto gridEnd = observer_->Frame(gridStart->msc + 90, FrameTimeout);
    ASSERT_TRUE(gridEnd) << "no frame report";
    const std::vector<PresentCompletion> presentations = observer_->TakePixmapPresentations();

    app_->OpenPage(Page::Data);
    const auto text = app_->CopyDataToClipboard();
    ASSERT_TRUE(text) << "nothing on the clipboard";
    const auto rows = ParseTableText(*text);
    ASSERT_TRUE(rows && rows->size() == 1U) << *text;
    const TableRow& recorded = rows->front();
    CheckRunFile(row, pressed, presentations);
    // Comes after the Data page and the run file have been read, since the check drives the
    // program further.
    if (!row.inputThreadLine.empty()) {
        const TimingCheckRun check = RunTimingCheck(*app_, *session_, CheckTimeout);
        ASSERT_TRUE(check.report) << "no timing report after " << check.took.count() << " ms";
        EXPECT_EQ(LineOf(*check.report, "Input thread").rfind(row.inputThreadLine, 0), 0U)
            << *check.report;
    }
    if (!row.presents) {
        EXPECT_TRUE(presentations.empty()) << "the disc came through the Present extension";
    }
    if (!row.timed) {
        return;
    }
    // The shortest gap runs from the end of the release to the start of the press, the longest
    // from start to end. With a release bracketed by 1000 and 1002 ms and a press by 1152 and
    // 1154, the record must lie between 150 and 154 ms, give or take the input resolution.
    EXPECT_GE(recorded.secondButtonMs,
              ToMilliseconds(rightPressing - released - InputTimeResolution))
        << *text;
    EXPECT_LE(recorded.secondButtonMs,
              ToMilliseconds(rightPressed - releasing + InputTimeResolution))
        << *text;
    // No frame stamp exists here, so the first sight of the disc stands in for the onset: seen at
    // 1000 ms and released by 1203, anything from 198 to 213 ms passes.
    if (!row.presents) {
        const double sightToRelease = ToMilliseconds(released - seen->firstHit.after);
        EXPECT_GE(recorded.stimulusMs, sightToRelease - FallbackEarlyToleranceMs) << *text;
        EXPECT_LE(recorded.stimulusMs, sightToRelease + FallbackLateToleranceMs) << *text;
        return;
    }
    ASSERT_EQ(presentations.size(), 1U) << "not one presentation of the disc";
    const PresentCompletion& onset = presentations.front();
    // The onset is the presentation's frame, on the grid the server reports around it.
    ASSERT_GT(onset.msc, gridStart->msc);
    // Together with the check above, this also keeps the divisor of the period above zero.
    ASSERT_LT(onset.msc, gridEnd->msc);
    const auto period =
        (gridEnd->ust - gridStart->ust) / static_cast<std::int64_t>(gridEnd->msc - gridStart->msc);
    // With frame 100 at 5000 ms and frame 190 at 6500, the period is about 16.67 ms, so frame 130
    // belongs at about 5500 ms.
    const auto onGrid =
        gridStart->ust + period * static_cast<std::int64_t>(onset.msc - gridStart->msc);
    EXPECT_NEAR(ToMilliseconds(onset.ust), ToMilliseconds(onGrid), FrameGridToleranceMs);
    // The observer cannot see the disc before the server showed it.
    EXPECT_LE(onset.ust, seen->firstHit.after + 1ms);
    // Recorded from that frame to the release event, not to the handler.
    EXPECT_GE(recorded.stimulusMs, ToMilliseconds(releasing - InputTimeResolution - onset.ust))
        << *text;
    EXPECT_LE(recorded.stimulusMs, ToMilliseconds(released + InputTimeResolution - onset.ust))
        << *text;
}

// Combine pairs every display server with every mode, so a new row here adds one test per server.
INSTANTIATE_TEST_SUITE_P(
    Modes, PreciseTimingEndToEnd,
    testing::Combine(testing::ValuesIn(AllDisplayServers),
                     testing::Values(ModeRow{"PresentedAtAFrame",
                                             "1",
                                             {},
                                             true,
                                             true,
                                             "presented_frame, input_thread",
                                             "presented_frame",
                                             "input_thread",
                                             "Input thread: in force, "},
                                     ModeRow{"StampedWithoutTheInputThread",
                                             "1",
                                             {{"KELVORA_TEST_HIDE_INPUT_THREAD", "1"}},
                                             true,
                                             true,
                                             "presented_frame, server_time_fused",
                                             "presented_frame",
                                             "server_time_fused",
                                             "Input thread: not running [caution]"},
                                     ModeRow{"FallbackWithoutPresent",
                                             "1",
                                             {{"KELVORA_TEST_HIDE_PRESENT", "1"}},
                                             false,
                                             true,
                                             "fallback, input_thread",
                                             "fallback",
                                             "input_thread"},
                                     ModeRow{"OffPresentsNothing",
                                             "0",
                                             {},
                                             false,
                                             false,
                                             "classic_poll, handler_clock",
                                             "classic_poll",
                                             "handler_clock"})),
    [](const testing::TestParamInfo<std::tuple<DisplayServer, ModeRow>>& info) {
        // GoogleTest requires unique names of letters, digits and underscores, which also binds
        // the names of the rows.
        return Name(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

} // namespace
} // namespace kelvora::e2e
