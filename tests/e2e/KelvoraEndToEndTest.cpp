#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "E2eOptions.h"
#include "KelvoraApp.h"
#include "MonotonicClock.h"
#include "SettingsFile.h"
#include "TableText.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"
#include "XServerSession.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

// The X path from the server to the program's stopwatch costs well under a millisecond; the
// bounds leave room for a busy machine without hiding a stopwatch started at the wrong place.
constexpr double SecondButtonToleranceMs = 5.0;
constexpr double StimulusEarlyToleranceMs = 5.0;
// One frame at 60 Hz plus scheduling: the disc is painted a moment after it is made visible.
constexpr double StimulusLateToleranceMs = 17.0 + 8.0;
constexpr auto DiscTimeout = 15s;

struct TrialMoments {
    std::chrono::nanoseconds seen{};
    std::chrono::nanoseconds released{};
    std::chrono::nanoseconds rightPressed{};
};

class KelvoraEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        artifacts_ = Options().artifacts / info->name();
        std::filesystem::remove_all(artifacts_);
        std::filesystem::create_directories(artifacts_);
        session_ = std::make_unique<XServerSession>(artifacts_);
        // Short delays keep the trials quick; five measurements keep the run open.
        WriteSettingsFile(configHome_.Path(), {{"number_of_measurements", "5"},
                                               {"delay_for_stimulus_showup_start", "300"},
                                               {"delay_for_stimulus_showup_end", "700"}});
    }

    void TearDown() override {
        if (HasFailure() && app_) {
            app_->SaveScreenshot(artifacts_ / "failure.png");
        }
        app_.reset();
        session_.reset();
    }

    void Launch() {
        app_.reset();
        app_ = std::make_unique<KelvoraApp>(
            *session_,
            KelvoraApp::Launch{Options().program, configHome_.Path(), artifacts_ / "kelvora.log"});
    }

    // Holds the left button until the disc is on the screen, releases after the reaction time,
    // presses right after the pause.
    std::optional<TrialMoments> RunTrial(std::chrono::milliseconds reaction,
                                         std::chrono::milliseconds pause) {
        app_->PressLeft();
        const auto seen = app_->WaitForDisc(DiscTimeout);
        if (!seen) {
            return std::nullopt;
        }
        TrialMoments moments;
        moments.seen = seen->Estimate();
        std::this_thread::sleep_for(reaction);
        moments.released = app_->ReleaseLeft().before;
        std::this_thread::sleep_for(pause);
        moments.rightPressed = app_->PressRight().before;
        return moments;
    }

    std::optional<std::vector<TableRow>> CopiedRows() {
        const auto text = app_->CopyDataToClipboard();
        return text ? ParseTableText(*text) : std::nullopt;
    }

    std::filesystem::path artifacts_;
    TemporaryFolder configHome_;
    std::unique_ptr<XServerSession> session_;
    std::unique_ptr<KelvoraApp> app_;
};

TEST_F(KelvoraEndToEnd, TrialRecordsSecondButtonTimeOfThePause) {
    Launch();
    const auto trial = RunTrial(0ms, 250ms);
    ASSERT_TRUE(trial) << "the disc never showed";
    app_->OpenPage(Page::Data);
    const auto text = app_->CopyDataToClipboard();
    ASSERT_TRUE(text) << "nothing on the clipboard";
    const auto rows = ParseTableText(*text);
    ASSERT_TRUE(rows) << "not the table's clipboard text: " << *text;
    ASSERT_EQ(rows->size(), 1U) << *text;
    EXPECT_EQ(rows->front().number, 1);
    EXPECT_GT(rows->front().stimulusMs, 0.0) << *text;
    EXPECT_NEAR(rows->front().secondButtonMs, ToMilliseconds(trial->rightPressed - trial->released),
                SecondButtonToleranceMs)
        << *text;
}

TEST_F(KelvoraEndToEnd, StimulusTimeRunsFromTheDiscOnScreenToTheRelease) {
    Launch();
    EXPECT_FALSE(app_->DiscVisible()) << "the disc shows before any trial";
    const auto trial = RunTrial(200ms, 150ms);
    ASSERT_TRUE(trial) << "the disc never showed";
    EXPECT_TRUE(WaitFor([this] { return !app_->DiscVisible(); }, 2s))
        << "the disc stays after the release";
    app_->OpenPage(Page::Data);
    const auto rows = CopiedRows();
    ASSERT_TRUE(rows && rows->size() == 1U);
    const double sightToRelease = ToMilliseconds(trial->released - trial->seen);
    // The disc is made visible, then painted, then seen: the recorded time may exceed what the
    // test saw by the paint, never fall short of it.
    EXPECT_GE(rows->front().stimulusMs, sightToRelease - StimulusEarlyToleranceMs);
    EXPECT_LE(rows->front().stimulusMs, sightToRelease + StimulusLateToleranceMs);
}

TEST_F(KelvoraEndToEnd, NumberOfMeasurementsSetOnOptionsPageHoldsAfterRestart) {
    Launch();
    app_->OpenPage(Page::Options);
    app_->ReplaceEditText(NumberOfMeasurementsEditPlace, "2");
    // Leave the page so that the edit's check has run before the window closes.
    app_->OpenPage(Page::Experiment);
    // A sanitizer's finding at exit shows as a non-zero status.
    ASSERT_EQ(app_->Close(10s), std::optional<int>{0})
        << "the program did not end cleanly when its window was closed";

    Launch();
    ASSERT_TRUE(RunTrial(0ms, 100ms));
    // The second trial's disc shows only while the run is still open after the first.
    ASSERT_TRUE(RunTrial(0ms, 100ms)) << "the run ended after one trial";
    EXPECT_TRUE(WaitFor([this] { return !app_->ShowsExperimentPage(); }, 5s))
        << "the Data page did not open at the end of the run";
    const auto rows = CopiedRows();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2U);
}

} // namespace
} // namespace kelvora::e2e
