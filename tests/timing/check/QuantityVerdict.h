#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ReportFixtures.h"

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

inline VerdictRow Row(std::string name, std::function<void(TimingMeasurements&)> change,
                      ReportQuantity quantity, Verdict expected, std::string valuePart) {
    return {std::move(name), std::move(change), quantity, expected, std::move(valuePart)};
}

} // namespace kelvora
