#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "E2eOptions.h"
#include "EndToEndLimits.h"
#include "MonotonicClock.h"
#include "RunFileText.h"
#include "SettingsFile.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"
#include "WaylandKelvoraApp.h"
#include "WaylandPointer.h"
#include "WaylandSession.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

struct NativeOrXWaylandRow {
    std::string name;
    WaylandClient client;
};

void PrintTo(const NativeOrXWaylandRow& row, std::ostream* out) {
    *out << row.name;
}

class WaylandPreciseTimingEndToEnd : public testing::TestWithParam<NativeOrXWaylandRow> {
protected:
    void SetUp() override {
        artifacts_ = FreshArtifactsFolder(
            "WaylandPrecise/" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        session_ = std::make_unique<WaylandSession>(Compositor::Sway, artifacts_);
        WriteSettingsFile(configHome_.Path(), {{"number_of_measurements", "5"},
                                               {"delay_for_stimulus_showup_start", "300"},
                                               {"delay_for_stimulus_showup_end", "700"},
                                               {"precise_timing", "1"}});
        app_ = std::make_unique<WaylandKelvoraApp>(
            *session_,
            WaylandKelvoraApp::Launch{Options().program, GetParam().client, configHome_.Path(),
                                      artifacts_ / "kelvora.log"},
            artifacts_ / "screen.png");
        pointer_ = std::make_unique<WaylandPointer>(session_->Socket());
    }

    void TearDown() override {
        if (HasFailure() && session_) {
            session_->SaveScreenshot(artifacts_ / "failure.png");
        }
        if (HasFailure()) {
            // The run file shows what became of every trial; the folder goes with the fixture.
            std::error_code ignored;
            std::filesystem::copy(configHome_.Path(), artifacts_ / "config-home",
                                  std::filesystem::copy_options::recursive, ignored);
            std::cerr << "artifacts in " << artifacts_.string() << '\n';
            // Streaming an empty buffer would leave the stream failed.
            std::ifstream log(artifacts_ / "kelvora.log");
            if (log.peek() != std::ifstream::traits_type::eof()) {
                std::cerr << "the program's log:\n" << log.rdbuf() << '\n';
            }
        }
        pointer_.reset();
        app_.reset();
        session_.reset();
    }

    // From the resting point; the times checked are those of the press that started the trial.
    std::optional<Sighting> PressLeftUntilTheDiscShows() {
        MoveToRest();
        return app_->PressUntilTheDiscShows([this] { pointer_->PressButton(LinuxLeftButton); },
                                            [this] { pointer_->ReleaseButton(LinuxLeftButton); },
                                            DiscTimeout, PressAttempts);
    }

    void MoveToRest() {
        const Point rest = WaylandKelvoraApp::RestingPoint();
        pointer_->MoveTo(rest.x, rest.y, WaylandSession::ScreenWidth, WaylandSession::ScreenHeight);
    }

    std::filesystem::path DataHome() const { return configHome_.Path() / "share"; }

    std::filesystem::path artifacts_;
    TemporaryFolder configHome_;
    std::unique_ptr<WaylandSession> session_;
    std::unique_ptr<WaylandKelvoraApp> app_;
    std::unique_ptr<WaylandPointer> pointer_;
};

// What became of each trial in the one run file, for a failure's message.
std::string TrialStatuses(const std::filesystem::path& dataHome) {
    const std::optional<RunFileText> file = ReadOnlyRunFile(dataHome);
    if (!file) {
        return "no one run file";
    }
    std::string statuses = "trials:";
    for (const auto& trial : file->trials) {
        statuses += " " + trial.at("status");
    }
    return statuses;
}

// The disc came on between the observer's looks and the release inside its bracket.
void ExpectStimulusTimeInside(double stimulusMs, const Sighting& seen, const Bracket& released) {
    const Bracket onset = seen.Bounds();
    EXPECT_GE(stimulusMs, ToMilliseconds(released.before - InputTimeResolution - onset.after));
    EXPECT_LE(stimulusMs, ToMilliseconds(released.after + InputTimeResolution - onset.before));
}

// A trial driven through the compositor's own pointer, whose millisecond times the compositor
// passes on: the recorded times fall inside what the observer's brackets allow. sway's headless
// output never says when a commit was presented, so natively the disc's onset is the fallback's;
// through XWayland it is the X server's Present stamp.
TEST_P(WaylandPreciseTimingEndToEnd, TrialTimesFallInsideTheObserversBrackets) {
    const std::optional<Sighting> seen = PressLeftUntilTheDiscShows();
    ASSERT_TRUE(seen) << "the disc never showed";
    session_->SaveScreenshot(artifacts_ / "disc.png");
    const Bracket released = pointer_->ReleaseButton(LinuxLeftButton);
    std::this_thread::sleep_for(200ms);
    const Bracket rightPressed = pointer_->PressButton(LinuxRightButton);
    pointer_->ReleaseButton(LinuxRightButton);

    const auto file = WaitForMeasurements(DataHome(), 1, RowTimeout);
    ASSERT_TRUE(file) << "not one measurement in the run file; " << TrialStatuses(DataHome());
    auto fields = file->rows.front();
    const auto stimulusMs = FieldNumber(fields["stimulus_ms"]);
    const auto secondButtonMs = FieldNumber(fields["second_button_ms"]);
    ASSERT_TRUE(stimulusMs && secondButtonMs) << "no times in the run file";

    EXPECT_GE(*secondButtonMs,
              ToMilliseconds(rightPressed.before - released.after - InputTimeResolution));
    EXPECT_LE(*secondButtonMs,
              ToMilliseconds(rightPressed.after - released.before + InputTimeResolution));
    ExpectStimulusTimeInside(*stimulusMs, *seen, released);
}

// Released the moment the disc is seen, before a compositor that never says a commit was
// presented has been given up on for the first trial: the disc was on the screen, so the release
// is the participant's response, not one before the disc.
TEST_P(WaylandPreciseTimingEndToEnd, AReleaseAsSoonAsTheDiscShowsIsMeasured) {
    const std::optional<Sighting> seen = PressLeftUntilTheDiscShows();
    ASSERT_TRUE(seen) << "the disc never showed";
    const Bracket released = pointer_->ReleaseButton(LinuxLeftButton);
    pointer_->PressButton(LinuxRightButton);
    pointer_->ReleaseButton(LinuxRightButton);

    const auto file = WaitForMeasurements(DataHome(), 1, RowTimeout);
    ASSERT_TRUE(file) << "not one measurement in the run file; " << TrialStatuses(DataHome());
    const auto stimulusMs = FieldNumber(file->rows.front().at("stimulus_ms"));
    ASSERT_TRUE(stimulusMs) << "no stimulus time in the run file";
    ExpectStimulusTimeInside(*stimulusMs, *seen, released);
}

// A quick click reaches the program in one burst, its release while the press is still being
// handled: the pair is a release before the disc, with both its moments, and no disc follows.
TEST_P(WaylandPreciseTimingEndToEnd, AQuickClickIsAReleaseBeforeTheDisc) {
    MoveToRest();
    // Clicked again while the file holds no trial: a compositor loses the first press now and
    // then.
    std::optional<RunFileText> file;
    Bracket clicked;
    for (int attempt = 0; attempt < PressAttempts && !(file && !file->trials.empty()); ++attempt) {
        clicked = pointer_->ClickButton(LinuxLeftButton);
        WaitFor(
            [&] {
                file = ReadOnlyRunFile(DataHome());
                return file && !file->trials.empty();
            },
            DiscTimeout / PressAttempts);
    }
    ASSERT_TRUE(file && !file->trials.empty()) << "no trial in the run file";
    ASSERT_EQ(file->trials.size(), 1U) << TrialStatuses(DataHome());
    const auto& trial = file->trials.front();
    EXPECT_EQ(trial.at("status"), "early_release");
    const auto pressNs = FieldNumber(trial.at("press_ns"));
    const auto releaseNs = FieldNumber(trial.at("release_ns"));
    ASSERT_TRUE(pressNs && releaseNs) << "no press or release moment in the run file";
    EXPECT_LE(*pressNs, *releaseNs);
    EXPECT_GE(*pressNs, static_cast<double>((clicked.before - InputTimeResolution).count()));
    EXPECT_LE(*releaseNs, static_cast<double>((clicked.after + InputTimeResolution).count()));
    EXPECT_FALSE(app_->WaitForDisc(
        std::chrono::milliseconds(std::stoi(file->header.at("delay_for_stimulus_showup_end")) * 2)))
        << "a disc after the click";
}

INSTANTIATE_TEST_SUITE_P(Sway, WaylandPreciseTimingEndToEnd,
                         testing::Values(NativeOrXWaylandRow{"Native", WaylandClient::Native},
                                         NativeOrXWaylandRow{"XWayland", WaylandClient::XWayland}),
                         [](const testing::TestParamInfo<NativeOrXWaylandRow>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace kelvora::e2e
