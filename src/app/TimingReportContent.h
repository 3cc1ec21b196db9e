#pragma once

#include "app/ReportDialog.h"
#include "timing/check/ReportLine.h"

namespace kelvora {

// The timing check's report window: its verdict, a row per quantity, and the copied report with
// its head of this computer now.
ReportContent TimingReportContent(const TimingReport& report);

} // namespace kelvora
