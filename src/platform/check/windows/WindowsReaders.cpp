/*
 * Reads timing facts from Windows and the CPU: the desktop's composition, the system timer's
 * resolutions, the active power plan and the hypervisor. The four readers are independent of each
 * other, share no state and can be called in any order. What cannot be read comes back as none or
 * as unset fields, not as an error. Only the composition reading takes time and heeds a cancel;
 * the others ask once and return.
 */
#include "platform/check/windows/WindowsReaders.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <cpuid.h>
#include <windows.h>

#include <dwmapi.h>
#include <powrprof.h>

namespace kelvora {

namespace {

constexpr auto CompositionAskInterval = std::chrono::milliseconds(3);
// NtQueryTimerResolution counts in units of 100 ns.
constexpr std::int64_t NanosecondsPerTimerUnit = 100;
constexpr unsigned HypervisorPresentBit = 1U << 31U;
constexpr unsigned HypervisorVendorLeaf = 0x40000000U;
// Hyper-V's partition privileges; the lowest bit of EBX, CreatePartitions, only the root holds.
constexpr unsigned HyperVFeaturesLeaf = 0x40000003U;

// The length -1 makes the size include the terminator, so "Balanced" gives 9 bytes, of which
// pop_back removes the last. A size of 0 is a failure and 1 an empty text; both give an empty
// string.
std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

// The text is 32 hexadecimal digits and 4 hyphens, without braces; with its terminator it takes 37
// of the 40 bytes.
std::string GuidText(const GUID& guid) {
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  guid.Data1, guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text.data();
}

std::string PlanName(const GUID& plan) {
    DWORD size = 0;
    if (PowerReadFriendlyName(nullptr, &plan, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size == 0) {
        return {};
    }
    // The size is in bytes, not characters: "Balanced" with its terminator is 18 bytes and gets 10
    // elements. The extra zero element ends the text even if the stored name has no terminator.
    std::vector<wchar_t> name(size / sizeof(wchar_t) + 1, L'\0');
    if (PowerReadFriendlyName(nullptr, &plan, nullptr, nullptr,
                              reinterpret_cast<UCHAR*>(name.data()), &size) != ERROR_SUCCESS) {
        return {};
    }
    return Utf8(name.data());
}

} // namespace

// The rate and period are those of the last answer, while the vblanks gather over the whole
// duration. A cancel returns what was gathered so far; none comes back only when no call was
// answered.
std::optional<CompositionTiming> ReadCompositionTiming(std::chrono::nanoseconds duration,
                                                       const std::atomic<bool>& cancelled) {
    LARGE_INTEGER frequency{};
    if (QueryPerformanceFrequency(&frequency) == 0) {
        return std::nullopt;
    }
    CompositionTiming timing;
    timing.CounterFrequency = frequency.QuadPart;
    const auto start = std::chrono::steady_clock::now();
    bool answered = false;
    while (std::chrono::steady_clock::now() - start < duration && !cancelled.load()) {
        DWM_TIMING_INFO info{};
        info.cbSize = sizeof(info);
        // Since Windows 8.1 only the whole desktop's timing is told, for no window.
        if (SUCCEEDED(DwmGetCompositionTimingInfo(nullptr, &info))) {
            answered = true;
            timing.RateNumerator = info.rateRefresh.uiNumerator;
            timing.RateDenominator = info.rateRefresh.uiDenominator;
            timing.RefreshPeriodTicks = static_cast<std::int64_t>(info.qpcRefreshPeriod);
            const auto vblank = static_cast<std::int64_t>(info.qpcVBlank);
            // At 60 Hz a vblank comes every 16.7 ms, so about five asks in a row see the same one;
            // it is kept once.
            if (timing.VBlankTicks.empty() || timing.VBlankTicks.back() != vblank) {
                timing.VBlankTicks.push_back(vblank);
            }
        }
        std::this_thread::sleep_for(CompositionAskInterval);
    }
    if (!answered) {
        return std::nullopt;
    }
    return timing;
}

std::optional<SystemTimerResolution> ReadSystemTimerResolution() {
    using QueryTimerResolution = LONG(NTAPI*)(PULONG, PULONG, PULONG);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) {
        return std::nullopt;
    }
    // A function found by name comes as FARPROC; through the generic function type it may be
    // cast to its own.
    const auto query = reinterpret_cast<QueryTimerResolution>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "NtQueryTimerResolution")));
    ULONG coarsest = 0;
    ULONG finest = 0;
    ULONG current = 0;
    // An NTSTATUS below zero is a failure. A count of 156250 units becomes 15.625 ms.
    if (query == nullptr || query(&coarsest, &finest, &current) < 0) {
        return std::nullopt;
    }
    const auto units = [](ULONG count) {
        return std::chrono::nanoseconds(static_cast<std::int64_t>(count) * NanosecondsPerTimerUnit);
    };
    return SystemTimerResolution{units(coarsest), units(finest), units(current)};
}

std::optional<PowerPlan> ReadActivePowerPlan() {
    GUID* active = nullptr;
    if (PowerGetActiveScheme(nullptr, &active) != ERROR_SUCCESS || active == nullptr) {
        return std::nullopt;
    }
    // Both texts are made before the GUID is freed, as the system allocated it and the caller must
    // release it. A plan whose name cannot be read is still returned, with an empty name.
    PowerPlan plan{GuidText(*active), PlanName(*active)};
    LocalFree(active);
    return plan;
}

VirtualMachineFacts ReadCpuHypervisor() {
    VirtualMachineFacts facts;
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return facts;
    }
    facts.HypervisorFlag = (ecx & HypervisorPresentBit) != 0;
    // Without the flag the hypervisor leaves mean nothing, so the other facts stay unset.
    if (!*facts.HypervisorFlag) {
        return facts;
    }
    // __get_cpuid would refuse this leaf, since it lies above the highest basic leaf that it
    // checks against; the plain __cpuid asks without that check.
    __cpuid(HypervisorVendorLeaf, eax, ebx, ecx, edx);
    std::array<char, 13> vendor{};
    // The name lies in EBX, ECX and EDX in this order: "Micr", "osof", "t Hv". The thirteenth byte
    // stays zero and ends the text.
    std::memcpy(vendor.data(), &ebx, 4);
    std::memcpy(vendor.data() + 4, &ecx, 4);
    std::memcpy(vendor.data() + 8, &edx, 4);
    facts.HypervisorVendor = vendor.data();
    // EAX still holds the highest hypervisor leaf from the call above, so the features leaf is
    // read only where it exists. The flag alone does not mean a guest, as Hyper-V's root partition
    // sees it too.
    if (facts.HypervisorVendor == "Microsoft Hv" && eax >= HyperVFeaturesLeaf) {
        __cpuid(HyperVFeaturesLeaf, eax, ebx, ecx, edx);
        facts.HyperVRootPartition = (ebx & 1U) != 0;
    }
    return facts;
}

} // namespace kelvora
