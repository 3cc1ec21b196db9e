#pragma once

#include <cstdint>
#include <string>

#include "experiment/RecordedMeasurement.h"

namespace kelvora {

enum class Page { Experiment, Data };

// What the trial engine needs of the window. Captions are UTF-8 and carry "\r\n" line ends.
class TrialView {
public:
    virtual ~TrialView() = default;

    virtual void SetInstructionsCaption(const std::string& caption) = 0;
    // Repaints the instructions label synchronously, then dispatches every pending window
    // event; handlers may run nested inside this call.
    virtual void RepaintInstructionsAndDispatch() = 0;
    virtual void SetCircleVisible(bool visible) = 0;

    // A run is active exactly while the 20 ms timer is enabled.
    virtual bool RunActive() const = 0;
    virtual void SetRunActive(bool active) = 0;

    virtual bool AutoViewDataTable() const = 0;
    virtual void ShowPage(Page page) = 0;

    virtual void WriteMeasurementRow(std::int32_t row, double stimulusTimeMs,
                                     double secondButtonTimeMs) = 0;
    // Right after WriteMeasurementRow: the same row with the delay and the early releases of
    // its trial, which the table does not show.
    virtual void MeasurementRecorded(const RecordedMeasurement& measurement) = 0;
    // A trial that gives no row of the table: an early release or an abandoned trial.
    virtual void TrialDiscarded(const RecordedMeasurement& trial) = 0;
    // A left press has started the trial numbered `number`; its delay is drawn.
    virtual void TrialStarted(std::int32_t number) = 0;
    virtual void ClearDataTable() = 0;
    // A left release before the stimulus has just cancelled the trial.
    virtual void EarlyReleaseRejected() = 0;

    // The user's regional decimal separator, as read last (UTF-8).
    virtual std::string DecimalSeparator() const = 0;
};

} // namespace kelvora
