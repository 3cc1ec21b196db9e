#include "app/SystemFacts.h"

#include <QSysInfo>
#include <QtGlobal>

#include "about/BuildInfo.h"
#include "app/Utf8Text.h"

namespace kelvora {

SystemFacts ReadSystemFacts() {
    SystemFacts facts;
    facts.OperatingSystem = Utf8(QSysInfo::prettyProductName());
    facts.OperatingSystemVersion =
        Utf8(QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion());
    facts.ComputerName = Utf8(QSysInfo::machineHostName());
    facts.QtVersion = qVersion();
    facts.BuildTarget = std::string(BuildTargetText);
    facts.BuildTime = {BuildYear, BuildMonth, BuildDay, BuildHour, BuildMinute, 0, 0};
    return facts;
}

} // namespace kelvora
