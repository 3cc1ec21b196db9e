#include <chrono>
#include <csignal>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "E2eOptions.h"
#include "EndToEndLimits.h"
#include "MonotonicClock.h"
#include "MutterRemoteDesktop.h"
#include "RunFileText.h"
#include "SettingsFile.h"
#include "TemporaryFolder.h"
#include "TimingCheckReport.h"
#include "WaitFor.h"
#include "WaylandKelvoraApp.h"
#include "WaylandPointer.h"
#include "WaylandSession.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds ShortestDelay{300};
constexpr std::chrono::milliseconds LongestDelay{700};
// Far longer than the longest delay and the program's wait for a presentation's report together.
constexpr std::chrono::milliseconds StallPastTheDeadline{1000};
// A page shows long before this once the key reached the window.
constexpr std::chrono::seconds PageTimeout{5};

// The program as a native client of headless Mutter, GNOME's compositor, driven through Mutter's
// remote-desktop service and seen through its screen cast.
class MutterEndToEnd : public testing::Test {
protected:
    virtual WaylandClient Client() const { return WaylandClient::Native; }

    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        artifacts_ = FreshArtifactsFolder(std::string("Mutter_") + test->name());
        session_ = std::make_unique<WaylandSession>(Compositor::Mutter, artifacts_);
        // Mutter adds the remote user's devices to its seat while the program starts.
        remote_ = std::make_unique<MutterRemoteDesktop>(session_->SessionBus());
        WriteSettingsFile(
            configHome_.Path(),
            {{"number_of_measurements", "5"},
             {"delay_for_stimulus_showup_start", std::to_string(ShortestDelay.count())},
             {"delay_for_stimulus_showup_end", std::to_string(LongestDelay.count())},
             {"precise_timing", "1"}});
        app_ = std::make_unique<WaylandKelvoraApp>(
            *session_,
            WaylandKelvoraApp::Launch{Options().program, Client(), configHome_.Path(),
                                      artifacts_ / "kelvora.log"},
            artifacts_ / "screen.png");
    }

    void TearDown() override {
        if (HasFailure() && session_) {
            session_->SaveScreenshot(artifacts_ / "failure.png");
        }
        remote_.reset();
        app_.reset();
        session_.reset();
    }

    struct TrialInput {
        Bracket pressed;
        Bracket released;
        Bracket rightPressed;
    };

    // One trial as a participant runs it; what happens while the left button is held down
    // before the first look (by default a wait until the disc is due) takes longer than the
    // longest delay. None when the disc never showed.
    std::optional<TrialInput> RunTrial(const std::function<void()>& whileHeld = {}) {
        const Point rest = WaylandKelvoraApp::RestingPoint();
        remote_->MovePointerTo(rest.x, rest.y);
        TrialInput input;
        // Each look at the screen starts a new reader of Mutter's screen cast, which costs Mutter
        // a frame's copy and the machine a process: the first look comes once the disc is due,
        // so that Mutter presents it unhurried.
        const std::optional<Sighting> seen = app_->PressUntilTheDiscShows(
            [&] {
                input.pressed = remote_->PressButton(LinuxLeftButton);
                if (whileHeld) {
                    whileHeld();
                } else {
                    std::this_thread::sleep_for(LongestDelay);
                }
            },
            [this] { remote_->ReleaseButton(LinuxLeftButton); }, DiscTimeout, PressAttempts);
        if (!seen) {
            return std::nullopt;
        }
        session_->SaveScreenshot(artifacts_ / "disc.png");
        input.released = remote_->ReleaseButton(LinuxLeftButton);
        std::this_thread::sleep_for(200ms);
        input.rightPressed = remote_->PressButton(LinuxRightButton);
        remote_->ReleaseButton(LinuxRightButton);
        return input;
    }

    // One trial and the run file that holds its row.
    void RunTrialAndReadItsRow(TrialInput& input, RunFileText& file) {
        const std::optional<TrialInput> ran = RunTrial();
        ASSERT_TRUE(ran) << "the disc never showed";
        input = *ran;
        std::optional<RunFileText> read =
            WaitForMeasurements(configHome_.Path() / "share", 1, RowTimeout);
        ASSERT_TRUE(read) << "not one measurement in the run file";
        file = std::move(*read);
    }

    std::filesystem::path artifacts_;
    TemporaryFolder configHome_;
    std::unique_ptr<WaylandSession> session_;
    std::unique_ptr<WaylandKelvoraApp> app_;
    std::unique_ptr<MutterRemoteDesktop> remote_;
};

// Mutter says when each commit was presented, on the monotonic clock: the disc's onset is its
// stamp, which lies between the press that started the trial and the release, and the stimulus
// time runs from it to the release's time, which Mutter took while handling the release.
TEST_F(MutterEndToEnd, TrialOnsetIsMuttersPresentedFrame) {
    TrialInput input;
    RunFileText file;
    ASSERT_NO_FATAL_FAILURE(RunTrialAndReadItsRow(input, file));
    // The display server is the compositor; it is no X server with a vendor to name.
    auto header = file.header;
    EXPECT_EQ(header["display_server"], "Wayland");
    EXPECT_EQ(header["compositor"], "running");
    EXPECT_EQ(header["display_server_vendor"], "NA");
    auto fields = file.rows.front();
    EXPECT_EQ(fields["onset_source"], "presented_frame");
    const auto stimulusMs = FieldNumber(fields["stimulus_ms"]);
    const auto secondButtonMs = FieldNumber(fields["second_button_ms"]);
    const auto frameStampUs = FieldNumber(fields["frame_stamp_us"]);
    ASSERT_TRUE(stimulusMs && secondButtonMs && frameStampUs) << "no times in the run file";

    // Microseconds as the run file rounds them, on the harness's clock.
    const double frameMs = *frameStampUs / 1000.0;
    const double resolutionMs = ToMilliseconds(InputTimeResolution) + 0.001;
    EXPECT_GE(frameMs, ToMilliseconds(input.pressed.before));
    EXPECT_LE(frameMs, ToMilliseconds(input.released.after));
    EXPECT_GE(*stimulusMs, ToMilliseconds(input.released.before) - resolutionMs - frameMs);
    EXPECT_LE(*stimulusMs, ToMilliseconds(input.released.after) + resolutionMs - frameMs);
    EXPECT_GE(*secondButtonMs, ToMilliseconds(input.rightPressed.before - input.released.after -
                                              InputTimeResolution));
    EXPECT_LE(*secondButtonMs, ToMilliseconds(input.rightPressed.after - input.released.before +
                                              InputTimeResolution));
}

// The program as an X client of the XWayland that Mutter starts.
class MutterXWaylandEndToEnd : public MutterEndToEnd {
protected:
    WaylandClient Client() const override { return WaylandClient::XWayland; }
};

// Through XWayland the onset is XWayland's Present stamp of its own frame, which Mutter shows
// afterwards: it lies between the press and the release, and the release reached the program no
// earlier than Mutter was told of it.
TEST_F(MutterXWaylandEndToEnd, TrialOnsetIsXWaylandsPresentedFrame) {
    TrialInput input;
    RunFileText file;
    ASSERT_NO_FATAL_FAILURE(RunTrialAndReadItsRow(input, file));
    EXPECT_EQ(file.header["display_server"], "XWayland");
    auto fields = file.rows.front();
    EXPECT_EQ(fields["onset_source"], "presented_frame");
    const auto stimulusMs = FieldNumber(fields["stimulus_ms"]);
    const auto frameStampUs = FieldNumber(fields["frame_stamp_us"]);
    ASSERT_TRUE(stimulusMs && frameStampUs) << "no times in the run file";
    const double frameMs = *frameStampUs / 1000.0;
    EXPECT_GE(frameMs, ToMilliseconds(input.pressed.before));
    EXPECT_LE(frameMs, ToMilliseconds(input.released.after));
    EXPECT_GE(*stimulusMs, ToMilliseconds(input.released.before - InputTimeResolution) - frameMs);
}

// Mutter stopped from the press until well past the circle's deadline: that trial's onset falls
// back, but Mutter's answer when it runs again tells the program that it answers after all, and
// the next trial's onset is Mutter's stamp again.
TEST_F(MutterEndToEnd, AfterAStallPastTheDeadlineTheNextOnsetIsMuttersStampAgain) {
    ASSERT_TRUE(RunTrial()) << "the disc never showed";
    const pid_t mutter = session_->CompositorPid();
    ASSERT_TRUE(RunTrial([mutter] {
        kill(mutter, SIGSTOP);
        std::this_thread::sleep_for(StallPastTheDeadline);
        kill(mutter, SIGCONT);
    })) << "the disc never showed after the stall";
    ASSERT_TRUE(RunTrial()) << "the disc never showed after the stalled trial";
    const auto file = WaitForMeasurements(configHome_.Path() / "share", 3, RowTimeout);
    ASSERT_TRUE(file) << "not three measurements in the run file";
    EXPECT_EQ(file->rows.back().at("onset_source"), "presented_frame");
}

// The report names Mutter, found as the peer of the program's Wayland socket, and the clock its
// presentation reports are on.
TEST_F(MutterEndToEnd, TimingCheckNamesMutterAndItsPresentationClock) {
    // From the experiment page back round to the last page, About. Keys typed before Mutter
    // gives the new window the keyboard are lost, so the key goes again while the experiment
    // screen stays.
    const bool turned = WaitFor(
        [this] {
            remote_->TapKey(KeysymTab, {KeysymControl, KeysymShift});
            return WaitFor(
                [this] {
                    const auto screen = session_->Capture();
                    return screen && !ShowsExperimentScreen(*screen);
                },
                PageTimeout, 100ms);
        },
        CheckTimeout, 0ms);
    ASSERT_TRUE(turned) << "the About page never opened";
    remote_->TapKey('t', {KeysymAlt});
    std::optional<std::string> report;
    const bool copied = WaitFor(
        [&] {
            remote_->TapKey('c', {KeysymAlt});
            report = remote_->ReadClipboard();
            return report && report->starts_with("Kelvora timing check");
        },
        CheckTimeout, 500ms);
    session_->SaveScreenshot(artifacts_ / "report.png");
    ASSERT_TRUE(copied) << "no report on the clipboard";
    EXPECT_EQ(LineOf(*report, "Display server").rfind("Display server: Wayland ", 0), 0U)
        << *report;
    const std::string compositor = LineOf(*report, "Wayland compositor");
    EXPECT_EQ(compositor.rfind("Wayland compositor: mutter, presentation clock CLOCK_MONOTONIC", 0),
              0U)
        << *report;
}

} // namespace
} // namespace kelvora::e2e
