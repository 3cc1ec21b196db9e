#pragma once

#include <optional>

namespace kelvora::bench {

// What one page fault costs this machine, in microseconds: the mean over the first writes to a
// run of fresh pages. Where faults are trapped by a hypervisor they cost tens of microseconds
// instead of a fraction of one, and the start-up's page faults then say most of its time.
std::optional<double> PageFaultMicroseconds();

} // namespace kelvora::bench
