#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ReportFixtures.h"
#include "timing/check/TimingReport.h"
#include "timing/check/TimingReportText.h"

namespace kelvora {

// A change of the lab's measurements and the verdict it brings one quantity.
struct VerdictRow {
    std::string Name;
    std::function<void(TimingMeasurements&)> Change;
    ReportQuantity Quantity;
    Verdict Expected;
    std::string ValuePart;
};

inline void PrintTo(const VerdictRow& row, std::ostream* out) {
    *out << row.Name;
}

class QuantityVerdict : public testing::TestWithParam<VerdictRow> {};

// The report of the measurements as the row changes them, whose line of the row's quantity must
// carry the row's verdict and value.
inline TimingReport ExpectRowsVerdict(TimingMeasurements& m, const VerdictRow& row) {
    row.Change(m);
    TimingReport report = AssessTiming(m);
    const ReportLine* line = FindLine(report, row.Quantity);
    EXPECT_NE(line, nullptr) << row.Name;
    if (line != nullptr) {
        EXPECT_EQ(VerdictText(line->Judgement), VerdictText(row.Expected)) << line->Value;
        EXPECT_NE(line->Value.find(row.ValuePart), std::string::npos) << line->Value;
    }
    return report;
}

inline VerdictRow Row(std::string name, std::function<void(TimingMeasurements&)> change,
                      ReportQuantity quantity, Verdict expected, std::string valuePart) {
    return {std::move(name), std::move(change), quantity, expected, std::move(valuePart)};
}

} // namespace kelvora
