#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "E2eOptions.h"
#include "EndToEndLimits.h"
#include "MonotonicClock.h"
#include "RunFileText.h"
#include "SettingsFile.h"
#include "TemporaryFolder.h"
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
        artifacts_ = FreshArtifactsFolder("WaylandPrecise_" + GetParam().name);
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
        pointer_.reset();
        app_.reset();
        session_.reset();
    }

    std::filesystem::path artifacts_;
    TemporaryFolder configHome_;
    std::unique_ptr<WaylandSession> session_;
    std::unique_ptr<WaylandKelvoraApp> app_;
    std::unique_ptr<WaylandPointer> pointer_;
};

// A trial driven through the compositor's own pointer, whose millisecond times the compositor
// passes on: the recorded times fall inside what the observer's brackets allow. sway's headless
// output never says when a commit was presented, so natively the disc's onset is the fallback's;
// through XWayland it is the X server's Present stamp.
TEST_P(WaylandPreciseTimingEndToEnd, TrialTimesFallInsideTheObserversBrackets) {
    const Point rest = WaylandKelvoraApp::RestingPoint();
    pointer_->MoveTo(rest.x, rest.y, WaylandSession::ScreenWidth, WaylandSession::ScreenHeight);
    // The times checked are those of the press that started the trial.
    const std::optional<Sighting> seen = app_->PressUntilTheDiscShows(
        [this] { pointer_->PressButton(LinuxLeftButton); },
        [this] { pointer_->ReleaseButton(LinuxLeftButton); }, DiscTimeout, PressAttempts);
    ASSERT_TRUE(seen) << "the disc never showed";
    session_->SaveScreenshot(artifacts_ / "disc.png");
    const Bracket released = pointer_->ReleaseButton(LinuxLeftButton);
    std::this_thread::sleep_for(200ms);
    const Bracket rightPressed = pointer_->PressButton(LinuxRightButton);
    pointer_->ReleaseButton(LinuxRightButton);

    const auto file = WaitForMeasurements(configHome_.Path() / "share", 1, RowTimeout);
    ASSERT_TRUE(file) << "not one measurement in the run file";
    auto fields = file->rows.front();
    const auto stimulusMs = FieldNumber(fields["stimulus_ms"]);
    const auto secondButtonMs = FieldNumber(fields["second_button_ms"]);
    ASSERT_TRUE(stimulusMs && secondButtonMs) << "no times in the run file";

    EXPECT_GE(*secondButtonMs,
              ToMilliseconds(rightPressed.before - released.after - InputTimeResolution));
    EXPECT_LE(*secondButtonMs,
              ToMilliseconds(rightPressed.after - released.before + InputTimeResolution));
    const Bracket onset = seen->Bounds();
    EXPECT_GE(*stimulusMs, ToMilliseconds(released.before - InputTimeResolution - onset.after));
    EXPECT_LE(*stimulusMs, ToMilliseconds(released.after + InputTimeResolution - onset.before));
}

INSTANTIATE_TEST_SUITE_P(Sway, WaylandPreciseTimingEndToEnd,
                         testing::Values(NativeOrXWaylandRow{"Native", WaylandClient::Native},
                                         NativeOrXWaylandRow{"XWayland", WaylandClient::XWayland}),
                         [](const testing::TestParamInfo<NativeOrXWaylandRow>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace kelvora::e2e
