/*
 * Pins the verdict and the wording for single quantities of the machine: its clocks and timers,
 * virtual machine, processors, input thread and mouse. Each row takes a set of measurements,
 * changes it through a lambda, and names the quantity to look up, the verdict and the text
 * expected for it. Rows that change nothing pin what the starting measurements give. The lambdas
 * write through optional members such as TimerLateness and PreciseTiming without asking whether
 * they are set, so the starting measurements must have them filled. Two groups share one suite,
 * told apart by their prefixes.
 */
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QuantityVerdict.h"
#include "ReportFixtures.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

// Many rows sit on or just beside the edge between two verdicts, so a moved limit shows up as a
// failure. A clock step of exactly 1 ms is already Caution and one of 4 ms is Poor. An emptied
// list and a reset optional must both come out as not measured rather than as a perfect result.
INSTANTIATE_TEST_SUITE_P(
    Clocks, QuantityVerdict,
    testing::Values(
        Row(
            "ClockOfOneMillisecond", [](TimingMeasurements& m) { m.ClockResolution = 1ms; },
            ReportQuantity::ClockResolution, Verdict::Caution, "1000000 ns"),
        Row(
            "ClockCoarserThanAMillisecond", [](TimingMeasurements& m) { m.ClockResolution = 4ms; },
            ReportQuantity::ClockResolution, Verdict::Poor, "4000000 ns"),
        Row(
            "GapOfOneMillisecond",
            [](TimingMeasurements& m) {
                // The values are the time spent reading, the largest gap and the number of gaps
                // above 1 ms. A gap of exactly 1 ms isn't above the limit, so the count is 0 and
                // the verdict Good.
                m.ClockGaps = BusyReadGaps{2s, 1ms, 0};
            },
            ReportQuantity::ClockGaps, Verdict::Good, "largest 1.00 ms in 2.0 s, 0 above 1 ms"),
        Row(
            "GapOfFiveMilliseconds",
            [](TimingMeasurements& m) {
                // 5 ms exactly still belongs to Caution; the next row goes 0.1 ms further and is
                // Poor.
                m.ClockGaps = BusyReadGaps{2s, 5ms, 3};
            },
            ReportQuantity::ClockGaps, Verdict::Caution, "largest 5.00 ms in 2.0 s, 3 above 1 ms"),
        Row(
            "GapAboveFiveMilliseconds",
            [](TimingMeasurements& m) {
                // One gap is enough for Poor: the largest gap decides here, although the count is
                // lower than in the row before.
                m.ClockGaps = BusyReadGaps{2s, 5100us, 1};
            },
            ReportQuantity::ClockGaps, Verdict::Poor, "largest 5.10 ms"),
        Row(
            "TimerLateAtTimes",
            [](TimingMeasurements& m) {
                // Two late ticks of the 100 are needed to move p99. With one, as in the next row,
                // the outlier is the maximum and p99 stays at 0.30 ms; with two, p99 is 3.00 ms
                // while p50 doesn't move.
                m.TimerLateness->at(0) = 3ms;
                m.TimerLateness->at(1) = 3ms;
            },
            ReportQuantity::TimerLateness, Verdict::Caution,
            "p50 0.30 ms, p99 3.00 ms over 100 ticks"),
        Row(
            "OneTimerStallInAHundredIsP100",
            [](TimingMeasurements& m) { m.TimerLateness->at(0) = 100ms; },
            ReportQuantity::TimerLateness, Verdict::Good, "p99 0.30 ms"),
        Row(
            "TimerOftenVeryLate",
            [](TimingMeasurements& m) { std::fill_n(m.TimerLateness->begin(), 5, 12ms); },
            ReportQuantity::TimerLateness, Verdict::Poor, "p99 12.00 ms"),
        Row(
            "TimerNeverTicked", [](TimingMeasurements& m) { m.TimerLateness->clear(); },
            ReportQuantity::TimerLateness, Verdict::NotMeasured, "could not measure"),
        Row(
            "ServerClockIsOurs", [](TimingMeasurements&) {}, ReportQuantity::InputEventTime,
            Verdict::Good,
            "server time is the monotonic clock in ms, offset +0.15 ms (\u00b10.65 ms)"),
        Row(
            "ServerClockWithinItsMillisecondBehind",
            [](TimingMeasurements& m) {
                // The offset compares the middle of the server's millisecond with the middle of
                // our two readings: 999.5 - 1000.5 = -1.00 ms. This is still Good.
                m.ServerTime = ServerTimeSample{999, 1000ms + 400us, 1000ms + 600us};
            },
            ReportQuantity::InputEventTime, Verdict::Good,
            "monotonic clock in ms, offset -1.00 ms"),
        Row(
            "ServerClockLagsAMillisecondAndAHalf",
            [](TimingMeasurements& m) {
                // 998.5 - 1000.1 = -1.60 ms. The uncertainty is half the server's millisecond plus
                // half the time between our readings, 0.5 + 0.1 = 0.60 ms.
                m.ServerTime = ServerTimeSample{998, 1000ms, 1000ms + 200us};
            },
            ReportQuantity::InputEventTime, Verdict::Caution,
            "monotonic clock in ms, offset -1.60 ms (\u00b10.60 ms)"),
        Row(
            "ServerClockAheadByTwo",
            [](TimingMeasurements& m) {
                // 1002.5 - 1000.1 = +2.40 ms. Together with the row before, this shows that an
                // offset in either direction lowers the verdict while the clock still counts as
                // the monotonic one.
                m.ServerTime = ServerTimeSample{1002, 1000ms, 1000ms + 200us};
            },
            ReportQuantity::InputEventTime, Verdict::Caution,
            "monotonic clock in ms, offset +2.40 ms"),
        Row(
            "ServerClockOfAnotherOrigin",
            [](TimingMeasurements& m) {
                // 1000.5 - 3601000.35 = -3599999.85 ms, about an hour. At that distance the text
                // must call it another clock, not a monotonic clock that is off; the uncertainty
                // is 0.5 + 0.15 = 0.65 ms.
                m.ServerTime = ServerTimeSample{1000, 3601000ms + 200us, 3601000ms + 500us};
            },
            ReportQuantity::InputEventTime, Verdict::Caution,
            "server time is another clock, offset -3599999.85 ms (\u00b10.65 ms)"),
        Row(
            "NoXServerTime", [](TimingMeasurements& m) { m.ServerTime.reset(); },
            ReportQuantity::InputEventTime, Verdict::NotMeasured, "could not measure")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });

// The prefix must differ from that of the group above, since both instantiate the same suite. Row
// names need to be unique just within their own group.
INSTANTIATE_TEST_SUITE_P(
    Machine, QuantityVerdict,
    testing::Values(
        Row(
            "Scaled", [](TimingMeasurements& m) { m.DevicePixelRatio = 1.25; },
            ReportQuantity::DisplayScaling, Verdict::Caution, "125 %"),
        Row(
            "TwoScreens", [](TimingMeasurements& m) { m.ScreenCount = 2; }, ReportQuantity::Screens,
            Verdict::Caution, "2"),
        Row(
            "HypervisorFlag",
            [](TimingMeasurements& m) {
                // The flag alone is enough for a yes. With no name to show, the text has no
                // parentheses.
                m.VirtualMachine = VirtualMachineFacts{true, "", "", false};
            },
            ReportQuantity::VirtualMachine, Verdict::Poor, "yes"),
        Row(
            "VirtualProductName",
            [](TimingMeasurements& m) {
                // Here the flag could not be read, which is not the same as false, and the product
                // name decides on its own.
                m.VirtualMachine = VirtualMachineFacts{std::nullopt, "VirtualBox", "", false};
            },
            ReportQuantity::VirtualMachine, Verdict::Poor, "yes (VirtualBox)"),
        Row(
            "QemuStandardPc",
            [](TimingMeasurements& m) {
                // The flag says no, yet the product name still makes it a virtual machine, so a
                // false flag must not end the search early.
                m.VirtualMachine =
                    VirtualMachineFacts{false, "Standard PC (Q35 + ICH9, 2009)", "", false};
            },
            ReportQuantity::VirtualMachine, Verdict::Poor, "yes"),
        Row(
            "HypervisorNamesItself",
            [](TimingMeasurements& m) {
                m.VirtualMachine = VirtualMachineFacts{true, "", "KVMKVMKVM", false};
            },
            ReportQuantity::VirtualMachine, Verdict::Poor, "yes (KVMKVMKVM)"),
        Row(
            "HyperVGuest",
            [](TimingMeasurements& m) {
                // Pairs with the next row, which differs in the last value alone.
                m.VirtualMachine = VirtualMachineFacts{true, "", "Microsoft Hv", false};
            },
            ReportQuantity::VirtualMachine, Verdict::Poor, "yes (Microsoft Hv)"),
        // Windows with virtualization-based security runs under Hyper-V on the hardware.
        Row(
            "HyperVRootPartition",
            [](TimingMeasurements& m) {
                // The last value marks the root partition. The same flag and hypervisor name then
                // give "no" instead of "yes", but the verdict is Caution and not Good.
                m.VirtualMachine = VirtualMachineFacts{true, "", "Microsoft Hv", true};
            },
            ReportQuantity::VirtualMachine, Verdict::Caution, "no (Microsoft Hv)"),
        Row(
            "NothingReadable",
            [](TimingMeasurements& m) { m.VirtualMachine = VirtualMachineFacts{}; },
            ReportQuantity::VirtualMachine, Verdict::NotMeasured, "could not measure"),
        Row(
            "UnderWine", [](TimingMeasurements& m) { m.WineVersion = "8.0"; },
            ReportQuantity::WindowsUnderWine, Verdict::Poor, "Wine 8.0"),
        Row(
            "OneCpuSavesPower",
            [](TimingMeasurements& m) { m.CpuGovernors->push_back("powersave"); },
            ReportQuantity::CpuPowerSaving, Verdict::Caution, "powersave"),
        Row(
            "NoGovernorReadable", [](TimingMeasurements& m) { m.CpuGovernors->clear(); },
            ReportQuantity::CpuPowerSaving, Verdict::NotMeasured, "could not measure"),
        Row(
            "OnsetFallsBack", [](TimingMeasurements& m) { m.PreciseTiming->FrameOnset = false; },
            ReportQuantity::PreciseTiming, Verdict::Caution, "falls back: onset"),
        Row(
            "StampsFallBack",
            [](TimingMeasurements& m) {
                // The input thread has to be absent too. With a thread running, missing event
                // stamps leave precise timing Good, as InputThreadWithoutEventStamps shows.
                m.PreciseTiming = PreciseTimingParts{true, false, std::nullopt};
            },
            ReportQuantity::PreciseTiming, Verdict::Caution, "falls back: event stamps"),
        Row(
            "BothFallBack",
            [](TimingMeasurements& m) {
                // One part falling back costs a step, to Caution; both together make the verdict
                // Poor and change the wording to "onset and stamps".
                m.PreciseTiming = PreciseTimingParts{false, false, std::nullopt};
            },
            ReportQuantity::PreciseTiming, Verdict::Poor, "falls back: onset and stamps"),
        Row(
            "InputThreadRealtimeThroughRealtimeKit", [](TimingMeasurements&) {},
            ReportQuantity::InputThread, Verdict::Good,
            "in force, realtime priority 20 through RealtimeKit"),
        Row(
            "InputThreadRealtimeByTheUsersLimits",
            [](TimingMeasurements& m) {
                // Replaces the starting measurements' priority 20 through RealtimeKit. The verdict
                // stays Good, so neither the lower number nor the way it was granted counts
                // against the thread.
                m.PreciseTiming->InputThread = {ThreadScheduling::Realtime, 10, false};
            },
            ReportQuantity::InputThread, Verdict::Good, "in force, realtime priority 10"),
        Row(
            "InputThreadRaised",
            [](TimingMeasurements& m) {
                // For a raised thread the number is a nice value, where negative means more
                // urgent, and not a realtime priority.
                m.PreciseTiming->InputThread = {ThreadScheduling::Raised, -10, false};
            },
            ReportQuantity::InputThread, Verdict::Caution, "in force, raised priority (nice -10)"),
        Row(
            "InputThreadAtNormalPriority",
            [](TimingMeasurements& m) { m.PreciseTiming->InputThread = InputThreadPriority{}; },
            ReportQuantity::InputThread, Verdict::Caution, "in force, normal priority"),
        Row(
            "InputThreadInAMultimediaTask",
            [](TimingMeasurements& m) {
                // The number plays no part in the text for this scheduling, which names the task
                // instead.
                m.PreciseTiming->InputThread = {ThreadScheduling::MultimediaTask, 0, false};
            },
            ReportQuantity::InputThread, Verdict::Good,
            "in force, the multimedia scheduler's \"Pro Audio\" task"),
        Row(
            "InputThreadInWinesMultimediaTask",
            [](TimingMeasurements& m) {
                // The fourth value marks a grant that Wine pretends to give. Nothing else differs
                // from the row before, and it alone lowers the verdict from Good to Caution.
                m.PreciseTiming->InputThread = {ThreadScheduling::MultimediaTask, 0, false, true};
            },
            ReportQuantity::InputThread, Verdict::Caution,
            "in force, the multimedia scheduler's \"Pro Audio\" task, which Wine only pretends "
            "to grant"),
        Row(
            "InputThreadTimeCritical",
            [](TimingMeasurements& m) {
                // Stays at Caution even though the thread runs above normal priority; among the
                // schedulings in these rows, Realtime and a genuine MultimediaTask reach Good.
                m.PreciseTiming->InputThread = {ThreadScheduling::TimeCritical, 0, false};
            },
            ReportQuantity::InputThread, Verdict::Caution, "in force, time-critical priority"),
        // Windows's message times are not our clock, yet the input thread stamps every press.
        Row(
            "InputThreadWithoutEventStamps",
            [](TimingMeasurements& m) { m.PreciseTiming->EventStamps = false; },
            ReportQuantity::PreciseTiming, Verdict::Good, "fully in force"),
        Row(
            "MessageTimesTieTheArrivals",
            [](TimingMeasurements& m) { m.PreciseTiming->EventStamps = false; },
            ReportQuantity::InputEventTime, Verdict::Good, "the messages' tick count, in ms"),
        Row(
            "NoInputThread", [](TimingMeasurements& m) { m.PreciseTiming->InputThread.reset(); },
            ReportQuantity::InputThread, Verdict::Caution, "not running"),
        Row(
            "WaylandCompositorNanosecondsWithoutInputThread",
            [](TimingMeasurements& m) {
                // The switch to a Wayland session is what makes the nanosecond times count. The
                // X11 row below sets the same two parts without it and expects "not running".
                WaylandWith(m, Monotonic, {Hardware | flags::ZeroCopy});
                m.PreciseTiming->InputThread.reset();
                m.PreciseTiming->CompositorNanoseconds = true;
            },
            ReportQuantity::InputThread, Verdict::Good,
            "not needed: the compositor's nanosecond times"),
        // Nanosecond times come from a Wayland compositor, never through an X server.
        Row(
            "X11IgnoresCompositorNanoseconds",
            [](TimingMeasurements& m) {
                m.PreciseTiming->InputThread.reset();
                // Set on purpose where it must have no effect: the session is still X11, so the
                // missing thread decides the verdict.
                m.PreciseTiming->CompositorNanoseconds = true;
            },
            ReportQuantity::InputThread, Verdict::Caution, "not running"),
        Row(
            "MouseAt1000Hz", [](TimingMeasurements&) {}, ReportQuantity::MouseReportRate,
            Verdict::Good, "1000 Hz, a report every 0.96 ms"),
        Row(
            "MouseAt125Hz",
            [](TimingMeasurements& m) {
                // Rewrites the existing arrivals in place, so the number of samples stays that of
                // the starting measurements and the spacing alone changes.
                for (std::size_t i = 0; i < m.MotionArrivals->size(); ++i) {
                    // Arrivals at 10.000 s, 10.008 s, 10.016 s and so on are 8 ms apart, and 1 /
                    // 0.008 s = 125 Hz. The cast keeps the index signed, like the durations it is
                    // multiplied with.
                    m.MotionArrivals->at(i) = 10s + static_cast<int>(i) * 8ms;
                }
            },
            ReportQuantity::MouseReportRate, Verdict::Caution, "125 Hz, a report every 8.00 ms"),
        Row(
            "MouseNotMoved", [](TimingMeasurements& m) { m.MotionArrivals->clear(); },
            ReportQuantity::MouseReportRate, Verdict::NotMeasured, "could not measure"),
        Row(
            "NoThreadReadsMotion", [](TimingMeasurements& m) { m.MotionArrivals.reset(); },
            ReportQuantity::MouseReportRate, Verdict::NotMeasured, "could not measure")),
    [](const testing::TestParamInfo<VerdictRow>& info) { return info.param.Name; });

} // namespace
} // namespace kelvora
