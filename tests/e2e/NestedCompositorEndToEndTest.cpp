#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "E2eOptions.h"
#include "EndToEndLimits.h"
#include "MonotonicClock.h"
#include "RunFileText.h"
#include "SettingsFile.h"
#include "SteadyPointerMotion.h"
#include "TemporaryFolder.h"
#include "TimingCheckReport.h"
#include "WaitFor.h"
#include "WaylandKelvoraApp.h"
#include "WaylandSession.h"
#include "XServerSession.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

constexpr unsigned LeftButton = 1;
constexpr unsigned RightButton = 3;

struct NestedRow {
    std::string name;
    Compositor compositor;
    WaylandClient client;
    // How the program stamps the button events it gets there.
    std::string responseStamps;
    // Started through XWayland without WAYLAND_DISPLAY: only the X server tells it is XWayland.
    bool withoutWaylandDisplay = false;
};

void PrintTo(const NestedRow& row, std::ostream* out) {
    *out << row.name;
}

// The compositor runs in a window of a host X server, which times its frames and gives it real
// X input: the program is a client of the compositor, natively or through XWayland.
class NestedCompositorEndToEnd : public testing::TestWithParam<NestedRow> {
protected:
    void SetUp() override {
        artifacts_ = FreshArtifactsFolder("Nested_" + GetParam().name);
        host_ = std::make_unique<XServerSession>(DisplayServer::Xvfb, artifacts_,
                                                 WaylandSession::XvfbHostOptions(),
                                                 WindowManager::None);
        session_ = std::make_unique<WaylandSession>(GetParam().compositor, artifacts_, host_.get());
        WriteSettingsFile(configHome_.Path(), {{"number_of_measurements", "5"},
                                               {"delay_for_stimulus_showup_start", "300"},
                                               {"delay_for_stimulus_showup_end", "700"},
                                               {"precise_timing", "1"}});
        app_ = std::make_unique<WaylandKelvoraApp>(
            *session_,
            WaylandKelvoraApp::Launch{Options().program, GetParam().client, configHome_.Path(),
                                      artifacts_ / "kelvora.log", GetParam().withoutWaylandDisplay},
            artifacts_ / "screen.png");
    }

    void TearDown() override {
        if (HasFailure() && session_) {
            session_->SaveScreenshot(artifacts_ / "failure.png");
        }
        app_.reset();
        session_.reset();
        host_.reset();
    }

    // One trial through the host's pointer and its line of the run file; none when the disc never
    // showed or no line came.
    struct Trial {
        Sighting seen;
        Bracket released;
        Bracket rightPressed;
        std::map<std::string, std::string> header;
        std::map<std::string, std::string> fields;
    };
    std::optional<Trial> RunTrial() {
        XDriver& driver = host_->Driver();
        const Point rest = WaylandKelvoraApp::RestingPoint();
        driver.MovePointer(rest.x, rest.y);
        // The times checked are those of the press that started the trial.
        const std::optional<Sighting> seen = app_->PressUntilTheDiscShows(
            [&driver] { driver.PressButton(LeftButton); },
            [&driver] { driver.ReleaseButton(LeftButton); }, DiscTimeout, PressAttempts);
        if (!seen) {
            ADD_FAILURE() << "the disc never showed";
            return std::nullopt;
        }
        session_->SaveScreenshot(artifacts_ / "disc.png");
        std::this_thread::sleep_for(200ms);
        const Bracket released = driver.ReleaseButton(LeftButton);
        std::this_thread::sleep_for(150ms);
        const Bracket rightPressed = driver.PressButton(RightButton);
        driver.ReleaseButton(RightButton);
        const std::filesystem::path dataHome = configHome_.Path() / "share";
        const auto file = WaitForMeasurements(dataHome, 1, RowTimeout);
        if (!file) {
            ADD_FAILURE() << "not one measurement in the run file below " << dataHome;
            return std::nullopt;
        }
        return Trial{*seen, released, rightPressed, file->header, file->rows.front()};
    }

    // From the experiment page back round to the last page, About, its Check timing and the
    // report's Copy; none when no report came to the clipboard.
    std::optional<std::string> CopyTimingReport() {
        XDriver& driver = host_->Driver();
        driver.TapKey("Tab", {"Control_L", "Shift_L"});
        driver.TapKey("t", {"Alt_L"});
        std::optional<std::string> report;
        const bool copied = WaitFor(
            [&] {
                driver.TapKey("c", {"Alt_L"});
                report = session_->ReadClipboard();
                return report && report->starts_with("Kelvora timing check");
            },
            CheckTimeout, 500ms);
        session_->SaveScreenshot(artifacts_ / "report.png");
        if (!copied) {
            return std::nullopt;
        }
        std::ofstream(artifacts_ / "report.txt") << *report;
        return report;
    }

    std::filesystem::path artifacts_;
    TemporaryFolder configHome_;
    std::unique_ptr<XServerSession> host_;
    std::unique_ptr<WaylandSession> session_;
    std::unique_ptr<WaylandKelvoraApp> app_;
};

// A trial through the host's pointer has its onset from a presented frame. Natively that is the
// compositor's stamp, which Weston reads after it handed the frame to the host, so it lies no
// earlier than the last look at the screen without the disc, and the responses, at Weston's
// nanosecond times of the host's events, fall inside what the observer's brackets allow. Through
// XWayland it is XWayland's stamp of its own frame, which the compositor shows on the host
// afterwards: no later than the first look with the disc; and the run file names XWayland, also
// where only the X server can tell. (sway 1.7 nested in an X server reports
// each commit with the stamp of the output's next frame, so its native stamps are no onsets.)
TEST_P(NestedCompositorEndToEnd, TrialOnsetIsAPresentedFrame) {
    const NestedRow& row = GetParam();
    const std::optional<Trial> trial = RunTrial();
    ASSERT_TRUE(trial);
    auto fields = trial->fields;
    const Sighting& seen = trial->seen;
    const Bracket& released = trial->released;
    const Bracket& rightPressed = trial->rightPressed;
    EXPECT_EQ(fields["onset_source"], "presented_frame");
    for (const char* title : {"release_stamp", "second_button_stamp"}) {
        EXPECT_TRUE(StampedAsInForce(fields[title], row.responseStamps))
            << title << ": " << fields[title];
    }
    const auto stimulusMs = FieldNumber(fields["stimulus_ms"]);
    const auto secondButtonMs = FieldNumber(fields["second_button_ms"]);
    const auto stampUs = FieldNumber(fields["frame_stamp_us"]);
    ASSERT_TRUE(stimulusMs && secondButtonMs && stampUs)
        << fields["stimulus_ms"] << " " << fields["second_button_ms"] << " "
        << fields["frame_stamp_us"];
    const double onsetMs = *stampUs / 1000.0;
    if (row.client == WaylandClient::XWayland) {
        EXPECT_EQ(trial->header.at("display_server"), "XWayland");
        EXPECT_LE(onsetMs, ToMilliseconds(seen.firstHit.after));
        return;
    }
    EXPECT_GE(onsetMs, ToMilliseconds(seen.lastMiss.before));
    EXPECT_GE(*stimulusMs, ToMilliseconds(released.before - InputTimeResolution) - onsetMs);
    EXPECT_LE(*stimulusMs, ToMilliseconds(released.after + InputTimeResolution) - onsetMs);
    EXPECT_GE(*secondButtonMs,
              ToMilliseconds(rightPressed.before - released.after - InputTimeResolution));
    EXPECT_LE(*secondButtonMs,
              ToMilliseconds(rightPressed.after - released.before + InputTimeResolution));
}

INSTANTIATE_TEST_SUITE_P(
    Compositors, NestedCompositorEndToEnd,
    testing::Values(
        NestedRow{"WestonNative", Compositor::Weston, WaylandClient::Native, "compositor_ns"},
        NestedRow{"WestonXWayland", Compositor::Weston, WaylandClient::XWayland, "input_thread"},
        NestedRow{"SwayXWayland", Compositor::Sway, WaylandClient::XWayland, "input_thread"},
        NestedRow{"KWinXWayland", Compositor::KWin, WaylandClient::XWayland, "input_thread", true}),
    [](const testing::TestParamInfo<NestedRow>& info) { return info.param.name; });

// A compositor that never says when a frame showed (KWin 5.27 has no presentation reports).
using CompositorWithoutReportsEndToEnd = NestedCompositorEndToEnd;

// The disc's onset is the fallback's and the responses the compositor's milliseconds, fused with
// the program's clock: the second-button time lies inside what the observer's brackets allow.
// The timing check names the compositor and says why precise timing falls back there.
TEST_P(CompositorWithoutReportsEndToEnd, OnsetFallsBackAndTheTimingCheckSaysWhy) {
    const std::optional<Trial> trial = RunTrial();
    ASSERT_TRUE(trial);
    auto fields = trial->fields;
    EXPECT_EQ(fields["onset_source"], "fallback");
    for (const char* title : {"release_stamp", "second_button_stamp"}) {
        EXPECT_TRUE(StampedAsInForce(fields[title], GetParam().responseStamps))
            << title << ": " << fields[title];
    }
    const auto secondButtonMs = FieldNumber(fields["second_button_ms"]);
    ASSERT_TRUE(secondButtonMs) << fields["second_button_ms"];
    EXPECT_GE(*secondButtonMs, ToMilliseconds(trial->rightPressed.before - trial->released.after -
                                              InputTimeResolution));
    EXPECT_LE(*secondButtonMs, ToMilliseconds(trial->rightPressed.after - trial->released.before +
                                              InputTimeResolution));

    const std::optional<std::string> report = CopyTimingReport();
    ASSERT_TRUE(report) << "no report on the clipboard";
    for (const char* line : {"Display server: Wayland [poor]",
                             "Wayland compositor: kwin_wayland, no presentation reports [poor]",
                             "Precise timing: falls back: onset [caution]",
                             "Input thread: not possible for a Wayland client [caution]"}) {
        const std::string quantity = std::string(line).substr(0, std::string(line).find(':'));
        EXPECT_EQ(LineOf(*report, quantity).rfind(line, 0), 0U) << *report;
    }
}

INSTANTIATE_TEST_SUITE_P(Compositors, CompositorWithoutReportsEndToEnd,
                         testing::Values(NestedRow{"KWinNative", Compositor::KWin,
                                                   WaylandClient::Native, "server_time_fused"}),
                         [](const testing::TestParamInfo<NestedRow>& info) {
                             return info.param.name;
                         });

// A compositor that stamps its presentations itself and sends nanosecond input times (Weston in a
// window of an X server): the report says so on every line, and calls nothing the display's.
using CompositorTimesEndToEnd = NestedCompositorEndToEnd;

TEST_P(CompositorTimesEndToEnd, TimingCheckNamesTheCompositorsStampsOnEveryLine) {
    ASSERT_TRUE(RunTrial());
    const std::optional<std::string> report = CopyTimingReport();
    ASSERT_TRUE(report) << "no report on the clipboard";
    for (const char* line :
         {"Display server: Wayland [caution]",
          "Wayland compositor: weston, presentation clock CLOCK_MONOTONIC_RAW, not hardware",
          "Input event time: the compositor's, in nanoseconds [good]",
          "Precise timing: in force on the compositor's estimates [caution]",
          "Input thread: not needed: the compositor's nanosecond times [good]"}) {
        const std::string quantity = std::string(line).substr(0, std::string(line).find(':'));
        EXPECT_EQ(LineOf(*report, quantity).rfind(line, 0), 0U) << *report;
    }
    EXPECT_NE(LineOf(*report, "Display frames").find("(the compositor's estimates) [not measured]"),
              std::string::npos)
        << *report;
    EXPECT_NE(LineOf(*report, "Precise timing").find("the compositor's nanosecond stamps"),
              std::string::npos)
        << *report;
}

// The host's pointer moved over the program's window as a 125 Hz mouse reports: the compositor's
// time of each motion gives the rate.
TEST_P(CompositorTimesEndToEnd, TimingCheckTimesTheMouseFromTheCompositorsMotionTimes) {
    // A trial's clicks give the window the keyboard, which the check's keys need.
    ASSERT_TRUE(RunTrial());
    std::optional<std::string> report;
    {
        const SteadyPointerMotion motion(host_->DisplayName(), 8000us,
                                         WaylandKelvoraApp::RestingPoint());
        report = CopyTimingReport();
    }
    ASSERT_TRUE(report) << "no report on the clipboard";
    const std::string line = LineOf(*report, "Mouse report rate");
    EXPECT_EQ(line.rfind("Mouse report rate: 125 Hz, a report every ", 0), 0U) << line;
}

INSTANTIATE_TEST_SUITE_P(Compositors, CompositorTimesEndToEnd,
                         testing::Values(NestedRow{"WestonNative", Compositor::Weston,
                                                   WaylandClient::Native, "compositor_ns"}),
                         [](const testing::TestParamInfo<NestedRow>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace kelvora::e2e
