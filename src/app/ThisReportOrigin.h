#pragma once

#include "timing/check/TimingReportText.h"

namespace kelvora {

// Now, this computer, its operating system and this build, for the head of a timing report.
ReportOrigin ThisReportOrigin();

} // namespace kelvora
