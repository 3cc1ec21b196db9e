/*
 * Turns one timing report into the texts and object names a report window needs. The copied text
 * is made here too, so its time is the window's making, not the copying.
 */
#include "app/TimingReportContent.h"

#include "app/ThisReportOrigin.h"
#include "timing/check/TimingReportText.h"

namespace kelvora {

ReportContent TimingReportContent(const TimingReport& report) {
    return {
        .Title = QStringLiteral("Timing check"),
        .DialogName = QStringLiteral("TimingReportDialog"),
        .SummaryName = QStringLiteral("TimingSummaryLabel"),
        .TableName = QStringLiteral("TimingReportTable"),
        .Summary = TimingCheckSummaryLine(report),
        .Rows = ReportRows(report.Lines, QuantityName),
        .CopiedText = TimingReportText(report, ThisReportOrigin()),
    };
}

} // namespace kelvora
