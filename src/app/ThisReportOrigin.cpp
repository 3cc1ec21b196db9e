/*
 * Gathers the facts afresh at each call: Qt's account of the computer and its system, the local
 * time, and the build's figures from the same source as the About text.
 */
#include "app/ThisReportOrigin.h"

#include <QDateTime>
#include <QSysInfo>

#include "about/AboutText.h"
#include "app/CivilTimeOf.h"

namespace kelvora {

ReportOrigin ThisReportOrigin() {
    // Version, target, build date and build time all come from this one value.
    const AboutTextInput build = AboutTextInputForThisBuild({});
    return {
        .Made = CivilTimeOf(QDateTime::currentDateTime()),
        .ComputerName = QSysInfo::machineHostName().toStdString(),
        .OperatingSystem = QSysInfo::prettyProductName().toStdString(),
        .KernelType = QSysInfo::kernelType().toStdString(),
        .KernelVersion = QSysInfo::kernelVersion().toStdString(),
        .CpuArchitecture = QSysInfo::currentCpuArchitecture().toStdString(),
        .ProgramVersion = build.ProductVersion,
        .BuildTarget = build.BuildTargetText,
        .BuildDate = BuildDateText(build),
        .BuildTime = BuildTimeText(build),
    };
}

} // namespace kelvora
