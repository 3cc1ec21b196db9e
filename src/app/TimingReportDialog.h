#pragma once

#include <QDialog>

#include "timing/check/TimingReport.h"
#include "timing/check/TimingReportText.h"

class QTableWidget;

namespace kelvora {

// The timing check's report: a row per quantity with its value, verdict and meaning, and the
// report as plain text on the clipboard at a click.
class TimingReportDialog final : public QDialog {
public:
    TimingReportDialog(TimingReport report, QWidget* parent);

private:
    void CopyReport();

    TimingReport report;
    ReportOrigin origin;
    QTableWidget* table = nullptr;
};

} // namespace kelvora
