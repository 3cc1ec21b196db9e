#include "app/ThisReportOrigin.h"

#include <QDateTime>
#include <QSysInfo>

#include "about/AboutText.h"

namespace kelvora {

ReportOrigin ThisReportOrigin() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    const AboutTextInput build = AboutTextInputForThisBuild({});
    return {
        .Made = {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                 now.offsetFromUtc() / 60},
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
