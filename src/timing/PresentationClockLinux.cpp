// The Wayland protocol names its presentation clock by the Linux clock id, so the C library's
// names of them are the ones to compare and show.
#include "timing/PresentationFeedback.h"

#include <array>
#include <ctime>
#include <utility>

namespace kelvora {

bool PresentationClockUsable(std::uint32_t clockId) {
    return clockId == CLOCK_MONOTONIC || clockId == CLOCK_MONOTONIC_RAW;
}

std::string PresentationClockName(std::uint32_t clockId) {
    static constexpr std::array<std::pair<clockid_t, const char*>, 5> Names{{
        {CLOCK_REALTIME, "CLOCK_REALTIME"},
        {CLOCK_MONOTONIC, "CLOCK_MONOTONIC"},
        {CLOCK_MONOTONIC_RAW, "CLOCK_MONOTONIC_RAW"},
        {CLOCK_BOOTTIME, "CLOCK_BOOTTIME"},
        {CLOCK_TAI, "CLOCK_TAI"},
    }};
    for (const auto& [id, name] : Names) {
        if (static_cast<std::uint32_t>(id) == clockId) {
            return name;
        }
    }
    return "clock " + std::to_string(clockId);
}

} // namespace kelvora
