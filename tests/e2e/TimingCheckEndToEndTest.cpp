#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CompositorStandIn.h"
#include "E2eOptions.h"
#include "EndToEndLimits.h"
#include "KelvoraApp.h"
#include "SteadyPointerMotion.h"
#include "TemporaryFolder.h"
#include "TimingCheckReport.h"
#include "XServerSession.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

const std::string VirtualServer = "Xvfb or another virtual X server (The X.Org Foundation)";

struct CheckRow {
    std::string name;
    DisplayServer server;
    // How the report names the server.
    std::string serverNamed;
    std::vector<std::string> serverArguments;
    bool compositor;
    // The simulated frame rate runs on the server's millisecond timer: near, not at, the rate.
    double lowestHz;
    // Both bounds are inclusive: the 120 Hz row accepts 110.0 to 131.0.
    double highestHz;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's bytes.
void PrintTo(const CheckRow& row, std::ostream* out) {
    *out << row.name;
}

// The program in a session of the row's server, from which it runs the check.
class TimingCheckSession : public testing::Test {
protected:
    void Begin(const CheckRow& row) {
        artifacts_ = FreshArtifactsFolder("TimingCheck_" + row.name);
        session_ = std::make_unique<XServerSession>(row.server, artifacts_, row.serverArguments);
        if (row.compositor) {
            standIn_ = std::make_unique<CompositorStandIn>(session_->DisplayName());
            ASSERT_TRUE(standIn_->OwnsSelection());
        }
        app_ = std::make_unique<KelvoraApp>(
            *session_,
            KelvoraApp::Launch{Options().program, configHome_.Path(), artifacts_ / "kelvora.log"});
    }

    void TearDown() override {
        // TearDown also runs when SetUp stopped early, hence the null check. The screenshot needs
        // the program still running, so it comes before the resets.
        if (HasFailure() && app_) {
            app_->SaveScreenshot(artifacts_ / "failure.png");
        }
        app_.reset();
        standIn_.reset();
        session_.reset();
    }

    // Runs the check from the About page and copies its report; the pointer moves as a mouse
    // reporting every motionInterval once the page is open, where one is given.
    std::string CheckTiming(std::optional<std::chrono::microseconds> motionInterval = {}) {
        app_->OpenPage(Page::About);
        std::optional<SteadyPointerMotion> motion;
        if (motionInterval) {
            motion.emplace(session_->DisplayName(), *motionInterval);
        }
        const TimingCheckRun run = RunTimingCheckOnAboutPage(*session_, CheckTimeout);
        motion.reset();
        RecordProperty("check_ms", std::to_string(run.took.count()));
        if (!run.report) {
            ADD_FAILURE() << "no report after " << run.took.count() << " ms";
            return {};
        }
        std::ofstream(artifacts_ / "report.txt") << *run.report;
        return *run.report;
    }

    std::filesystem::path artifacts_;
    TemporaryFolder configHome_;
    std::unique_ptr<XServerSession> session_;
    std::unique_ptr<CompositorStandIn> standIn_;
    std::unique_ptr<KelvoraApp> app_;
};

class TimingCheckEndToEnd : public TimingCheckSession,
                            public testing::WithParamInterface<CheckRow> {
protected:
    void SetUp() override { Begin(GetParam()); }
};

TEST_P(TimingCheckEndToEnd, ReportTellsWhatThisServerIs) {
    const std::string report = CheckTiming();
    ASSERT_FALSE(report.empty());
    SCOPED_TRACE(report);

    // rfind with position 0 can match at the very start alone, so a result of 0 means that the
    // line begins with this text.
    EXPECT_EQ(
        LineOf(report, "X server").rfind("X server: " + GetParam().serverNamed + " [poor]", 0), 0U);
    // Neither server has a graphics driver behind its screen, whatever extensions it loads.
    EXPECT_NE(LineOf(report, "Renderer").find("software or none"), std::string::npos);
    EXPECT_NE(LineOf(report, "Full-screen present").find("copy [caution]"), std::string::npos);
    // Both pace their frames on a timer: the rate is read, a display's refresh is not.
    const std::string frames = LineOf(report, "Display frames");
    EXPECT_NE(frames.find("(the server's timer) [not measured]"), std::string::npos) << frames;
    // The match keeps iterators into the searched string, so frames has to be a named variable
    // that outlives it. From a text such as "(60.0 Hz)" the first group takes "60.0".
    std::smatch rate;
    ASSERT_TRUE(std::regex_search(frames, rate, std::regex(R"(\(([0-9.]+) Hz\))"))) << frames;
    const double hz = std::stod(rate[1].str());
    EXPECT_GE(hz, GetParam().lowestHz);
    EXPECT_LE(hz, GetParam().highestHz);
    // Xvfb stamps its events from the monotonic clock in milliseconds, like a real X server.
    EXPECT_TRUE(std::regex_search(
        LineOf(report, "Input event time"),
        std::regex(R"(^Input event time: server time is the monotonic clock in ms, )"
                   R"(offset [+-]?[0-9]+\.[0-9]{2} ms \(\S+[0-9]\.[0-9]{2} ms\) \[)")))
        << LineOf(report, "Input event time");
    EXPECT_EQ(
        LineOf(report, "Compositor")
            .rfind(GetParam().compositor ? "Compositor: running [poor]" : "Compositor: none [good]",
                   0),
        0U);
    // The summary runs from the last "Timing check: " to the end of the report; substr throws if
    // that text is absent. It has to mention the compositor exactly when the row has one.
    const std::string summary = report.substr(report.rfind("Timing check: "));
    EXPECT_EQ(summary.find("Compositor") != std::string::npos, GetParam().compositor);
}

// The row's name becomes part of the test's name and of its artifact folder, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Servers, TimingCheckEndToEnd,
    testing::Values(
        CheckRow{"Xvfb60Hz", DisplayServer::Xvfb, VirtualServer, {}, false, 55.0, 66.0},
        CheckRow{"Xvfb120Hz",
                 DisplayServer::Xvfb,
                 VirtualServer,
                 {"-fakescreenfps", "120"},
                 false,
                 110.0,
                 131.0},
        CheckRow{
            "CompositorSelectionOwned", DisplayServer::Xvfb, VirtualServer, {}, true, 55.0, 66.0},
        // The dummy driver's screen has no refresh; the server's timer runs at 60 Hz.
        CheckRow{"XorgDummyDriver",
                 DisplayServer::Xorg,
                 "The X.Org Foundation, no graphics driver",
                 {},
                 false,
                 55.0,
                 66.0}),
    [](const testing::TestParamInfo<CheckRow>& info) { return info.param.name; });

// The pointer moved through XTest as a mouse reporting every Interval would.
struct MotionRow {
    CheckRow session;
    std::chrono::microseconds interval;
    // How the report names the rate, and its verdict.
    std::string rateNamed;
};

void PrintTo(const MotionRow& row, std::ostream* out) {
    *out << row.session.name;
}

class TimingCheckMotionEndToEnd : public TimingCheckSession,
                                  public testing::WithParamInterface<MotionRow> {
protected:
    void SetUp() override { Begin(GetParam().session); }
};

// The harness moves the pointer at a known rate through the whole check: the report names that
// rate. The machine's noise moves single intervals, not the median of hundreds.
TEST_P(TimingCheckMotionEndToEnd, ReportNamesTheRateThePointerMovedAt) {
    const std::string report = CheckTiming(GetParam().interval);
    ASSERT_FALSE(report.empty());
    const std::string line = LineOf(report, "Mouse report rate");
    std::smatch value;
    ASSERT_TRUE(std::regex_search(line, value,
                                  std::regex("^Mouse report rate: " + GetParam().rateNamed +
                                             R"(, a report every ([0-9.]+) ms \[)")))
        << line;
    // Within the band the report gives the rate's class.
    const double ms = std::stod(value[1].str());
    const double injected = std::chrono::duration<double, std::milli>(GetParam().interval).count();
    EXPECT_GT(ms, injected / 1.2) << line;
    EXPECT_LT(ms, injected / 0.8) << line;
    EXPECT_NE(line.find("A press can wait up to"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    PointerMotion, TimingCheckMotionEndToEnd,
    testing::Values(
        MotionRow{{"Xvfb125Hz", DisplayServer::Xvfb, VirtualServer, {}, false, 55.0, 66.0},
                  8000us,
                  "125 Hz"},
        MotionRow{{"XorgDummyDriver250Hz",
                   DisplayServer::Xorg,
                   "The X.Org Foundation, no graphics driver",
                   {},
                   false,
                   55.0,
                   66.0},
                  4000us,
                  "250 Hz"}),
    [](const testing::TestParamInfo<MotionRow>& info) { return info.param.session.name; });

} // namespace
} // namespace kelvora::e2e
