/*
 * Checks the readers of system facts, from virtual machine signs to clock gaps. Readers that take
 * a path are pointed at small files the fixture writes into a temporary folder, so exact results
 * can be expected. The session rule is tried on a table of plain inputs. The clock and Wine tests
 * ask the running machine, so they state bounds or presence instead of exact values.
 */
#include "platform/check/SystemReaders.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <optional>
#include <vector>
#include <string>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/windows/CompositorTiming.h"
#endif

namespace kelvora {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class SystemFiles : public testing::Test {
protected:
    // Creates missing parent folders first, since opening a file does not. The unnamed stream
    // closes at the end of its statement, so the text is on disk before the path is returned.
    // Writing the same name again replaces the old text.
    fs::path Write(const fs::path& relative, const std::string& text) {
        fs::path path = fs::path(folder.path().toStdString()) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path;
    }
    fs::path Root() const { return folder.path().toStdString(); }

    // GoogleTest builds a new fixture for each test, so files written by one test are not there
    // for the next; the folder is deleted with the fixture.
    QTemporaryDir folder;
};

TEST_F(SystemFiles, HypervisorFlagIsAWholeWordOfTheFlagsLine) {
    struct Row {
        std::string Cpuinfo;
        std::optional<bool> Flag;
    };
    // Three answers are told apart: true, false, and nullopt when there is no flags line. In the
    // second row the word stands only on a later flags line and does not count; in the third it is
    // part of a longer word.
    for (const Row& row : {
             Row{"processor\t: 0\nflags\t\t: fpu vme hypervisor lahf_lm\n", true},
             Row{"processor\t: 0\nflags\t\t: fpu vme lahf_lm\nflags : hypervisor\n", false},
             Row{"flags\t\t: fpu not_a_hypervisor_flag\n", false},
             Row{"processor\t: 0\nmodel name : Some CPU\n", std::nullopt},
         }) {
        SCOPED_TRACE(row.Cpuinfo);
        const fs::path cpuinfo = Write("cpuinfo", row.Cpuinfo);
        const VirtualMachineFacts facts =
            ReadVirtualMachineFacts(cpuinfo, Write("product_name", "OptiPlex 7090 \n"));
        EXPECT_EQ(facts.HypervisorFlag, row.Flag);
        EXPECT_EQ(facts.ProductName, "OptiPlex 7090");
    }
}

TEST_F(SystemFiles, UnreadableFilesGiveNothingRatherThanAGuess) {
    const VirtualMachineFacts facts =
        ReadVirtualMachineFacts(Root() / "missing", Root() / "missing too");
    // An optional is tested here for holding a value, so a flag read as false would fail too:
    // unknown must stay apart from "no".
    EXPECT_FALSE(facts.HypervisorFlag);
    EXPECT_TRUE(facts.ProductName.empty());
    EXPECT_TRUE(ReadCpuGovernors(Root() / "no cpu folder").empty());
}

TEST_F(SystemFiles, GovernorsOfEveryNumberedCpuThatHasOne) {
    Write("cpu0/cpufreq/scaling_governor", "performance\n");
    Write("cpu1/cpufreq/scaling_governor", "powersave\n");
    // Only cpu0 and cpu1 count: cpu2 has no governor file, cpufreq and cpuidle have no number
    // after "cpu", and the cpu3 inside cpuidle is too deep.
    Write("cpu2/online", "1\n");
    Write("cpufreq/scaling_governor", "schedutil\n");
    Write("cpuidle/cpu3/cpufreq/scaling_governor", "schedutil\n");
    std::vector<std::string> governors = ReadCpuGovernors(Root());
    // Sorting keeps the test independent of the order in which the governors are returned.
    std::sort(governors.begin(), governors.end());
    EXPECT_EQ(governors, (std::vector<std::string>{"performance", "powersave"}));
}

TEST(ClassifySession, FromThePlatformAndTheSession) {
    struct Row {
        std::string Platform;
        bool WaylandDisplay;
        bool XwaylandExtension;
        std::vector<std::string> Outputs;
        DisplaySession Expected;
    };
    for (const Row& row :
         {Row{"xcb", false, false, {"DP-1", "HDMI-1"}, DisplaySession::X11},
          Row{"xcb", true, false, {"XWAYLAND0"}, DisplaySession::XWayland},
          Row{"xcb", false, true, {"XWAYLAND0"}, DisplaySession::XWayland},
          // XWayland 22 started without WAYLAND_DISPLAY in the program's environment: only its
          // outputs' names tell.
          Row{"xcb", false, false, {"XWAYLAND0", "XWAYLAND1"}, DisplaySession::XWayland},
          Row{"wayland", true, false, {"DP-1"}, DisplaySession::Wayland},
          Row{"offscreen", false, false, {}, DisplaySession::Other}}) {
        SCOPED_TRACE(row.Platform + (row.WaylandDisplay ? " with" : " without") +
                     " WAYLAND_DISPLAY, outputs " +
                     (row.Outputs.empty() ? std::string("none") : row.Outputs.front()));
        EXPECT_EQ(
            ClassifySession(row.Platform, row.WaylandDisplay, row.XwaylandExtension, row.Outputs),
            row.Expected);
    }
}

TEST(ClockReaders, BusyReadCoversItsDurationAndStopsOnCancel) {
    const std::atomic<bool> running{false};
    const BusyReadGaps gaps = ReadClockGaps(20ms, running);
    EXPECT_GE(gaps.Duration, 20ms);
    EXPECT_GT(gaps.Largest, 0ns);
    EXPECT_LE(gaps.Largest, gaps.Duration);

    const std::atomic<bool> cancelled{true};
    // The flag is set before the call, so the reader must return at once with no time covered; one
    // that ignored it would hold the test up for ten seconds.
    EXPECT_EQ(ReadClockGaps(10s, cancelled).Duration, 0ns);

    const auto resolution = MonotonicClockResolution();
    ASSERT_TRUE(resolution);
    EXPECT_GT(*resolution, 0ns);
}

#ifdef _WIN32
// The Windows leg runs under Wine, whose programs see WINEPREFIX; on Windows itself there is no
// version to read.
TEST(WineVersion, ReadUnderWineAndOnlyThere) {
    // Without the variable the test expects both answers to deny Wine; with it, both must confirm
    // it.
    if (!qEnvironmentVariableIsSet("WINEPREFIX")) {
        EXPECT_EQ(ReadWineVersion(), std::nullopt);
        EXPECT_FALSE(CompositorTimingIsMadeUp());
        return;
    }
    const std::optional<std::string> version = ReadWineVersion();
    ASSERT_TRUE(version.has_value());
    EXPECT_FALSE(version->empty());
    EXPECT_TRUE(CompositorTimingIsMadeUp());
}
#endif

} // namespace
} // namespace kelvora
