#pragma once

class QWidget;

namespace kelvora {

struct ChainAnalysis;

// The check's report over owner: the timing check's table of what was measured, with the plot
// of each event's lag above it.
void OpenSensorReport(const ChainAnalysis& analysis, QWidget* owner);

} // namespace kelvora
