/*
 * Words the report's lines on the machine beneath the program: its clock, timer, screens,
 * virtualization, CPU governor and Wine. Each function is stateless and returns one ReportLine,
 * and apart from WineLine they begin by answering NotMeasured when their reading is absent. The
 * numeric lines compare one deciding figure with a lower and an upper limit, giving Good, Caution
 * or Poor, while other figures in the value only inform the reader.
 */
#include "timing/check/MachineLines.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "timing/check/FrameStatistics.h"
#include "timing/check/ReportNumbers.h"

namespace kelvora {

namespace {

using std::chrono::nanoseconds;

// Changes the letters A to Z only, whatever the locale, and leaves other bytes as they are. Taking
// unsigned char keeps bytes above 127 from turning negative.
std::string Lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

// Looks for each name anywhere in the product name, so "VMware7,1" matches "vmware". Entries must
// be in lower case, as only the product name is converted. An empty product name matches nothing.
bool IsVirtualProductName(const std::string& productName) {
    static constexpr std::array<std::string_view, 9> Names = {
        "virtualbox", "vmware", "kvm",       "qemu",       "virtual machine",
        "bochs",      "xen",    "parallels", "standard pc"};
    const std::string lower = Lowercase(productName);
    return std::any_of(Names.begin(), Names.end(), [&lower](std::string_view name) {
        return lower.find(name) != std::string::npos;
    });
}

} // namespace

ReportLine ClockResolutionLine(const TimingMeasurements& m) {
    const ReportQuantity quantity = ReportQuantity::ClockResolution;
    if (!m.ClockResolution) {
        return NotMeasured(quantity, "The monotonic clock does not tell its resolution.");
    }
    const auto resolution = *m.ClockResolution;
    const std::string value = std::to_string(resolution.count()) + " ns";
    // Both limits are inclusive: 1000 ns is Good, 1001 ns is Caution, and anything above 1,000,000
    // ns is Poor.
    if (resolution <= std::chrono::microseconds(1)) {
        return {quantity, value, Verdict::Good, "The stopwatch resolves far below a millisecond."};
    }
    if (resolution <= std::chrono::milliseconds(1)) {
        return {quantity, value, Verdict::Caution,
                "The stopwatch is coarse: each time is rounded to its step."};
    }
    return {quantity, value, Verdict::Poor,
            "The stopwatch steps by more than a millisecond: times are rounded by that much."};
}

ReportLine ClockGapsLine(const TimingMeasurements& m) {
    const ReportQuantity quantity = ReportQuantity::ClockGaps;
    if (!m.ClockGaps) {
        return NotMeasured(quantity, "The clock was not read long enough to find gaps.");
    }
    const BusyReadGaps& gaps = *m.ClockGaps;
    // The duration counts nanoseconds, so dividing by 1e9 gives seconds. The number of gaps above
    // 1 ms is shown but does not affect the verdict.
    const std::string value = "largest " + Milliseconds(gaps.Largest) + " in " +
                              Fixed(static_cast<double>(gaps.Duration.count()) / 1e9, 1) + " s, " +
                              std::to_string(gaps.AboveOneMillisecond) + " above 1 ms";
    if (gaps.Largest <= std::chrono::milliseconds(1)) {
        return {quantity, value, Verdict::Good,
                "The program was never held up for more than a millisecond."};
    }
    // One gap is enough: a single stop of 6 ms in an otherwise smooth run makes the line Poor,
    // while one of 3 ms gives Caution.
    if (gaps.Largest > std::chrono::milliseconds(5)) {
        return {quantity, value, Verdict::Poor,
                "The system stopped the program for over 5 ms: a reaction time taken then is "
                "that much off."};
    }
    return {quantity, value, Verdict::Caution,
            "The system held the program up for a few milliseconds at times."};
}

ReportLine TimerLine(const TimingMeasurements& m) {
    const ReportQuantity quantity = ReportQuantity::TimerLateness;
    // An empty list must stop here, since a percentile needs at least one value.
    if (!m.TimerLateness || m.TimerLateness->empty()) {
        return NotMeasured(quantity, "The timer did not tick while the check ran.");
    }
    const nanoseconds p50 = Percentile(*m.TimerLateness, 50);
    // This figure alone sets the verdict; the median is only shown. By nearest rank, 250 ticks put
    // it at the 248th smallest, so the two latest ticks do not count. Percentile works on its own
    // copy, and the measurements keep their order.
    const nanoseconds p99 = Percentile(*m.TimerLateness, 99);
    const std::string value = "p50 " + Milliseconds(p50) + ", p99 " + Milliseconds(p99) + " over " +
                              std::to_string(m.TimerLateness->size()) + " ticks";
    if (p99 <= std::chrono::milliseconds(2)) {
        return {quantity, value, Verdict::Good,
                "Without precise timing the disc shows within 2 ms of its moment."};
    }
    if (p99 > std::chrono::milliseconds(10)) {
        return {quantity, value, Verdict::Poor,
                "Without precise timing the disc often shows over 10 ms late."};
    }
    return {quantity, value, Verdict::Caution,
            "Without precise timing the disc shows a few milliseconds late at times."};
}
ReportLine ScalingLine(const TimingMeasurements& m) {
    const ReportQuantity quantity = ReportQuantity::DisplayScaling;
    if (!m.DevicePixelRatio) {
        return NotMeasured(quantity, "The screen's scale is unknown.");
    }
    const std::string value = Fixed(*m.DevicePixelRatio * 100.0, 0) + " %";
    // An exact comparison is meant: 1.0 has an exact floating-point form, and any other ratio,
    // such as 1.25 shown as 125 %, means resizing.
    if (*m.DevicePixelRatio == 1.0) {
        return {quantity, value, Verdict::Good, "Stimuli are drawn pixel for pixel."};
    }
    return {quantity, value, Verdict::Caution,
            "The desktop is scaled: stimuli are resized on the way and each frame costs more to "
            "draw."};
}

ReportLine ScreensLine(const TimingMeasurements& m) {
    const ReportQuantity quantity = ReportQuantity::Screens;
    if (!m.ScreenCount) {
        return NotMeasured(quantity, "The number of screens is unknown.");
    }
    const std::string value = std::to_string(*m.ScreenCount);
    if (*m.ScreenCount <= 1) {
        return {quantity, value, Verdict::Good, "One screen sets the frame rhythm."};
    }
    return {quantity, value, Verdict::Caution,
            "More than one screen: frames follow one screen's refresh, and a mirrored or second "
            "screen may add a compositor's copy. Show the experiment on the primary screen."};
}

ReportLine VirtualMachineLine(const TimingMeasurements& m) {
    const ReportQuantity quantity = ReportQuantity::VirtualMachine;
    // Either source will do; the line gives up only when the CPU flag is unread and the product
    // name is empty too.
    if (!m.VirtualMachine ||
        (!m.VirtualMachine->HypervisorFlag && m.VirtualMachine->ProductName.empty())) {
        return NotMeasured(quantity, "Neither the CPU's flags nor the firmware's product name "
                                     "could be read.");
    }
    const VirtualMachineFacts& facts = *m.VirtualMachine;
    // An unread flag counts as not set, which leaves the decision to the product name.
    const bool flagged = facts.HypervisorFlag.value_or(false);
    // Hyper-V's root partition sees the hypervisor flag although it runs on the hardware, so the
    // flag alone does not make it a guest there. A telling product name still does, with or
    // without the flag.
    const bool guest =
        (flagged && !facts.HyperVRootPartition) || IsVirtualProductName(facts.ProductName);
    std::string value = guest ? "yes" : "no";
    for (const std::string& name : {facts.HypervisorVendor, facts.ProductName}) {
        if (!name.empty()) {
            value += " (" + name + ")";
        }
    }
    // Wine is only noted in the value; it does not change the verdict of this line.
    if (m.WineVersion) {
        value += ", under Wine";
    }
    if (guest) {
        return {quantity, value, Verdict::Poor,
                "A virtual machine shares the CPU and simulates the display: timers, frames and "
                "input are delayed unpredictably. Run experiments on the machine itself."};
    }
    // Flagged but no guest can only mean the root partition, which is why the text may name
    // Windows and its own hypervisor.
    if (flagged) {
        return {quantity, value, Verdict::Caution,
                "Windows runs on the hardware under its own hypervisor (virtualization-based "
                "security or Hyper-V): timers and input pass through it, at a small cost."};
    }
    return {quantity, value, Verdict::Good, "The program runs directly on the hardware."};
}

ReportLine PowerSavingLine(const TimingMeasurements& m) {
    const ReportQuantity quantity = ReportQuantity::CpuPowerSaving;
    // Without the test for an empty list, the search below would find no slower governor and
    // report full speed.
    if (!m.CpuGovernors || m.CpuGovernors->empty()) {
        return NotMeasured(quantity, "The CPU frequency governor cannot be read here.");
    }
    const auto& governors = *m.CpuGovernors;
    // One CPU on another governor is enough for Caution, and the first such governor is shown:
    // "performance", "powersave", "schedutil" gives "powersave".
    const auto slower = std::find_if(governors.begin(), governors.end(),
                                     [](const std::string& g) { return g != "performance"; });
    if (slower == governors.end()) {
        return {quantity, "performance", Verdict::Good, "The CPU runs at full speed throughout."};
    }
    return {quantity, *slower, Verdict::Caution,
            "The CPU slows down while idle: the first moments after a wait may run slower. Set "
            "the governor to \"performance\" for sessions."};
}

// Has no NotMeasured branch, so it is for callers that already know the version; the verdict is
// Poor whichever version it is.
ReportLine WineLine(const std::string& version) {
    return {ReportQuantity::WindowsUnderWine, "Wine " + version, Verdict::Poor,
            "Wine makes up the compositor's frame times: nothing measured here tells how the "
            "program times on Windows, and precise timing keeps to the fallback."};
}

} // namespace kelvora
