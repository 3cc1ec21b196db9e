// No Wayland compositor reports to a Windows program, and the C library here has no names for
// Linux's clock ids: a clock id that arrives anyway is shown by its number and never trusted.
#include "timing/PresentationFeedback.h"

namespace kelvora {

bool PresentationClockUsable(std::uint32_t /*clockId*/) {
    return false;
}

std::string PresentationClockName(std::uint32_t clockId) {
    return "clock " + std::to_string(clockId);
}

} // namespace kelvora
