#pragma once

class QWidget;

namespace kelvora {

struct ChainAnalysis;

// The check's report over owner: a row per quantity, as the timing check's, with the plot of each
// event's lag above them.
void OpenSensorReport(const ChainAnalysis& analysis, QWidget* owner);

} // namespace kelvora
