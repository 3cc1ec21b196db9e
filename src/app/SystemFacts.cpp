#include "app/SystemFacts.h"

#include <QtGlobal>

#include "about/BuildInfo.h"
#include "app/ThisReportOrigin.h"

namespace kelvora {

SystemFacts ReadSystemFacts() {
    // Asked where the timing report asks, so that both name the system alike.
    const ReportOrigin origin = ThisReportOrigin();
    return {
        .OperatingSystem = origin.OperatingSystem,
        .OperatingSystemVersion = origin.KernelType + ' ' + origin.KernelVersion,
        .ComputerName = origin.ComputerName,
        .QtVersion = qVersion(),
        .BuildTarget = origin.BuildTarget,
        .BuildTime = {BuildYear, BuildMonth, BuildDay, BuildHour, BuildMinute, 0, 0},
    };
}

} // namespace kelvora
