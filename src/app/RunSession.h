#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "app/ResultsTableModel.h"
#include "app/SettingsInForce.h"
#include "clock/Clock.h"
#include "experiment/MouseButton.h"
#include "experiment/TrialEngine.h"
#include "experiment/TrialView.h"
#include "results/RunFileFormat.h"
#include "results/RunFileWriter.h"
#include "results/RunStatistics.h"
#include "sensor/AudioRecording.h"
#include "timing/PreciseTimingStatus.h"
#include "timing/check/TimingMeasurements.h"
#include "timing/check/TimingReport.h"

class QTimer;

namespace kelvora {

class RunSensor;
class StimulusPresenter;

// A run between the trial engine and the pages, free of widgets: it owns the settings in force
// with their file, the engine and its tick, the results table, the run's figures and the run-file
// writer, takes the presses the experiment screen hands it, and tells the pages by signals what
// they show.
class RunSession final : public QObject, private TrialView {
    Q_OBJECT

public:
    // An empty settings path: the settings are neither read nor written.
    RunSession(const Clock& clock, QString settingsFilePath, QObject* parent = nullptr);
    ~RunSession() override;

    const TrialEngine& Engine() const { return engine; }
    // The pages edit them while a run goes on; the engine reads them as they are.
    SettingsInForce& Settings() { return settings; }
    const SettingsInForce& Settings() const { return settings; }
    const QString& SettingsFilePath() const { return settingsFilePath; }
    ResultsTableModel& TableModel() { return table; }
    const RunStatistics& Statistics() const { return statistics; }
    const std::string& DecimalSeparatorText() const { return decimalSeparator; }

    // The pages are listening: reads the settings file, announcing every setting, then the table
    // gets its rows and the first trial can start.
    void Begin();
    // Writes each setting in force that differs from the file; a save that cannot write keeps
    // the old file whole.
    void SaveSettings();

    void MouseDown(MouseButton button, std::optional<ResponseStamp> stamp,
                   InputDevice device = InputDevice::Mouse);
    void MouseUp(MouseButton button, std::optional<ResponseStamp> stamp,
                 InputDevice device = InputDevice::Mouse);
    // "Start new measurement".
    void RearmRun();
    // A run starts: says so when saving is on and no file can be made in the folder, which the
    // Data page would tell only after the run's first row.
    void TellIfRunCannotBeSaved();
    void SetPresenter(StimulusPresenter* presenter);
    void StimulusPresented(const PresentationReport& report);

    void SetDecimalSeparator(std::string separator);
    // What the platform gives while precise timing is on, for the run files' headers.
    void SetTimingParts(const PreciseTimingParts& parts) { timingParts = parts; }
    // Reads the display the run is shown on as each run's file starts; none: nothing is known.
    void SetDisplayReader(std::function<TimingMeasurements()> reader) {
        readDisplay = std::move(reader);
    }
    // Reads the experiment screen as each run's file starts; none: nothing is known.
    void SetScreenReader(std::function<ScreenFacts()> reader) { readScreen = std::move(reader); }
    // Opens the sound card's input for the sensor kept on through the runs; none: no sensor can
    // be switched on.
    void SetSoundCardInput(std::function<std::unique_ptr<AudioCapture>()> opener) {
        openSoundCardInput = std::move(opener);
    }

    // The table's rows of this run are on the clipboard.
    void RowsCopied();
    // Closing now would lose measurements that are neither in a working file nor on the
    // clipboard. Waits for the run file's writes, so that a failure of its own counts.
    bool CloseLosesResults();
    // Blocks until every line recorded so far is on the disk.
    void WaitUntilRunsWritten();

    // The report of the last finished timing check; run files started later carry its summary.
    const std::optional<TimingReport>& LastTimingReport() const { return lastTimingReport; }
    void SetLastTimingReport(TimingReport report);

signals:
    void CaptionChanged(const QString& caption);
    // Handled at once, before the session dispatches the pending events.
    void RepaintRequested();
    void CircleVisibilityChanged(bool visible);
    void PageRequested(kelvora::Page page);
    // The table's run has changed: a row, an early release, a new run, the decimal separator.
    void RunChanged();
    // One sentence saying what is not being saved, and why.
    void RunsSavingFailed(const QString& sentence);
    // A run starts that would be saved into a folder where no file can be made.
    void RunCannotBeSaved(const QString& problem);
    void RunFileEnded();

private:
    // TrialView
    void SetInstructionsCaption(const std::string& caption) override;
    void RepaintInstructionsAndDispatch() override;
    void SetCircleVisible(bool visible) override;
    bool RunActive() const override;
    void SetRunActive(bool active) override;
    bool AutoViewDataTable() const override;
    void ShowPage(Page page) override;
    void WriteMeasurementRow(std::int32_t row, double stimulusTimeMs,
                             double secondButtonTimeMs) override;
    void MeasurementRecorded(const RecordedMeasurement& measurement) override;
    void TrialDiscarded(const RecordedMeasurement& trial) override;
    void TrialStarted(std::int32_t number) override;
    void ClearDataTable() override;
    void EarlyReleaseRejected() override;
    std::string DecimalSeparator() const override;

    bool RunFileFailedSoFar() const;
    void SaveTrial(const RecordedMeasurement& trial);
    void AppendRow(const RecordedMeasurement& trial, bool preciseTiming);
    void SettingChanged(SettingId setting);
    void PollSensor();
    // Writes the rows that wait for the sensor once the recording covers their events, or
    // at once with what it holds when `now`.
    void WriteSensedRows(bool now);
    void TellSensorFailure();
    void StartRunFile();
    RunSettings RunSettingsNow() const;
    RunFileHeader RunHeaderNow() const;
    void RunFileFailed(std::uint64_t run, const QString& sentence);
    void BidsFileFailed(std::uint64_t run, const QString& sentence);
    void EndRunFile(RunEndReason reason);
    void CloseRunFile(RunEndReason reason);

    const Clock& clock;
    const QString settingsFilePath;
    SettingsInForce settings;
    TrialEngine engine;
    // Ticks every 20 ms while a run is active.
    QTimer* tick;
    ResultsTableModel table;
    RunStatistics statistics;
    std::string decimalSeparator = ".";
    // A row recorded since the last copy or new measurement.
    bool rowsNotCopied = false;
    // One of those rows was recorded while saving was off.
    bool rowsOutsideFile = false;
    PreciseTimingParts timingParts;
    std::function<TimingMeasurements()> readDisplay;
    std::function<ScreenFacts()> readScreen;
    std::unique_ptr<RunFileWriter> runFileWriter;
    std::unique_ptr<RunFileWriter> bidsWriter;
    // The files of the table's run; none until the run's first saved row, and again from a new
    // measurement on.
    std::optional<std::uint64_t> runFile;
    std::optional<std::uint64_t> bidsFile;
    // The settings the open run file says are in force.
    RunSettings fileSettings;
    // Set on the writer's thread, so that a close sees a failure whose report is still queued.
    std::atomic<std::uint64_t> failedRun{0};
    std::optional<TimingReport> lastTimingReport;
    std::function<std::unique_ptr<AudioCapture>()> openSoundCardInput;
    std::unique_ptr<RunSensor> sensor;
    QTimer* sensorPoll;
    struct AwaitedRow {
        RecordedMeasurement Trial;
        bool PreciseTiming = false;
        std::chrono::nanoseconds RecordedAt{};
    };
    // Rows recorded while the sensor is on, in order, until the recording covers their events.
    std::deque<AwaitedRow> awaitedRows;
    // The run ended while rows waited: its end line follows them.
    std::optional<RunEndReason> endAwaitingRows;
    // The open run file says why the sensor stopped.
    bool sensorFailureTold = false;
};

} // namespace kelvora
