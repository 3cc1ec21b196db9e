#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QString>

#include "timing/check/ReportLine.h"

namespace kelvora {

// One row of a report's table.
struct ReportRow {
    std::string Name;
    std::string Value;
    Verdict Judgement = Verdict::NotMeasured;
    std::string Meaning;
};

// The rows of a core's report lines, each named by nameOf(line.Quantity).
template <class Line, class NameOf>
std::vector<ReportRow> ReportRows(const std::vector<Line>& lines, NameOf nameOf) {
    std::vector<ReportRow> rows;
    rows.reserve(lines.size());
    for (const Line& line : lines) {
        rows.push_back({nameOf(line.Quantity), line.Value, line.Judgement, line.Meaning});
    }
    return rows;
}

// What a report window shows, as a check's core gives it.
struct ReportContent {
    QString Title;
    // The object names of the window, its summary line and its table.
    QString DialogName;
    QString SummaryName;
    QString TableName;
    std::string Summary;
    std::vector<ReportRow> Rows;
    // What "Copy report" puts on the clipboard.
    std::string CopiedText;
    // A widget above the table, such as a plot, made for the window, and the height it asks for
    // beside the table's.
    std::function<QWidget*(QWidget* parent)> Extra{};
    int ExtraHeight = 0;
};

// A check's report: its summary, a row per quantity with its value, verdict and meaning, and the
// report as plain text on the clipboard at a click.
class ReportDialog final : public QDialog {
public:
    ReportDialog(ReportContent content, QWidget* parent);

private:
    std::string copiedText;
};

// Opens the report over owner, gone once closed.
void OpenReport(ReportContent content, QWidget* owner);

} // namespace kelvora
