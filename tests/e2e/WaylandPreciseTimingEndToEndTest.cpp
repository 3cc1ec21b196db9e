#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "E2eOptions.h"
#include "EndToEndWaits.h"
#include "MonotonicClock.h"
#include "SettingsFile.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"
#include "WaylandKelvoraApp.h"
#include "WaylandPointer.h"
#include "WaylandSession.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

// The pointer's events carry our clock's whole milliseconds, and the program's stamp lies within
// that millisecond.
constexpr auto PointerStampResolution = 1ms;
constexpr int PressAttempts = 3;
constexpr auto RowTimeout = 10s;

struct RecordedTrial {
    double stimulusMs = 0;
    double secondButtonMs = 0;
};

struct NativeOrXWaylandRow {
    std::string name;
    WaylandClient client;
};

void PrintTo(const NativeOrXWaylandRow& row, std::ostream* out) {
    *out << row.name;
}

double ToMilliseconds(std::chrono::nanoseconds time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

// The first measurement line of the one run file below the folder, once it has been written.
std::optional<RecordedTrial> ReadFirstTrial(const std::filesystem::path& runs) {
    if (!std::filesystem::is_directory(runs)) {
        return std::nullopt;
    }
    for (const auto& entry : std::filesystem::directory_iterator(runs)) {
        std::ifstream file(entry.path());
        std::string line;
        bool titles = false;
        while (std::getline(file, line)) {
            if (line.starts_with("#")) {
                continue;
            }
            if (!titles) {
                titles = true;
                continue;
            }
            std::istringstream fields(line);
            int number = 0;
            RecordedTrial trial;
            if (fields >> number >> trial.stimulusMs >> trial.secondButtonMs) {
                return trial;
            }
        }
    }
    return std::nullopt;
}

class WaylandPreciseTimingEndToEnd : public testing::TestWithParam<NativeOrXWaylandRow> {
protected:
    void SetUp() override {
        artifacts_ = Options().artifacts / ("WaylandPrecise_" + GetParam().name);
        std::filesystem::remove_all(artifacts_);
        std::filesystem::create_directories(artifacts_);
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
    // A press right after the pointer first comes over a fresh window is now and then lost on
    // its way through the compositor and XWayland; a participant would press again, and the
    // times checked below are those of the press that started the trial.
    std::optional<Sighting> seen;
    for (int attempt = 0; attempt < PressAttempts && !seen; ++attempt) {
        if (attempt > 0) {
            pointer_->ReleaseButton(LinuxLeftButton);
        }
        pointer_->PressButton(LinuxLeftButton);
        seen = app_->WaitForDisc(DiscTimeout / PressAttempts);
    }
    ASSERT_TRUE(seen) << "the disc never showed";
    session_->SaveScreenshot(artifacts_ / "disc.png");
    const Bracket released = pointer_->ReleaseButton(LinuxLeftButton);
    std::this_thread::sleep_for(200ms);
    const Bracket rightPressed = pointer_->PressButton(LinuxRightButton);
    pointer_->ReleaseButton(LinuxRightButton);

    std::optional<RecordedTrial> recorded;
    ASSERT_TRUE(WaitFor(
        [&] {
            recorded =
                ReadFirstTrial(configHome_.Path() / "share" / "Orvantis" / "Kelvora" / "runs");
            return recorded.has_value();
        },
        RowTimeout, 50ms))
        << "no measurement in the run file";

    EXPECT_GE(recorded->secondButtonMs,
              ToMilliseconds(rightPressed.before - released.after - PointerStampResolution));
    EXPECT_LE(recorded->secondButtonMs,
              ToMilliseconds(rightPressed.after - released.before + PointerStampResolution));
    const Bracket onset = seen->Bounds();
    EXPECT_GE(recorded->stimulusMs,
              ToMilliseconds(released.before - PointerStampResolution - onset.after));
    EXPECT_LE(recorded->stimulusMs,
              ToMilliseconds(released.after + PointerStampResolution - onset.before));
}

INSTANTIATE_TEST_SUITE_P(Sway, WaylandPreciseTimingEndToEnd,
                         testing::Values(NativeOrXWaylandRow{"Native", WaylandClient::Native},
                                         NativeOrXWaylandRow{"XWayland", WaylandClient::XWayland}),
                         [](const testing::TestParamInfo<NativeOrXWaylandRow>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace kelvora::e2e
