#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "app/ResultsTableModel.h"
#include "clock/Clock.h"
#include "experiment/MouseButton.h"
#include "experiment/TrialEngine.h"
#include "experiment/TrialView.h"
#include "results/RunFileFormat.h"
#include "results/RunFileWriter.h"
#include "results/RunStatistics.h"
#include "settings/SettingsValues.h"
#include "timing/PreciseTimingStatus.h"
#include "timing/check/TimingMeasurements.h"
#include "timing/check/TimingReport.h"

class QTimer;

namespace kelvora {

class StimulusPresenter;

// What the experiment screen shows, as a run file records it.
struct ExperimentScreenFacts {
    ScreenFacts Screen;
    bool InstructionsShown = false;
    bool FixationPointShown = false;
    bool VirtualButtonsShown = false;
};

// What a run file's header takes from the pages besides the numeric settings.
struct RunFileChoices {
    bool SaveRuns = false;
    // The folder in force: the one set on the Options page, else the default.
    QString Folder;
    // Where each run is also a BIDS behavioural file; none when empty.
    QString BidsFolder;
    QString Participant;
    QString SessionLabel;
    QString Note;
    std::int32_t StimulusColor = 0;
    bool PreciseTiming = false;
    // What the platform gives while precise timing is on.
    PreciseTimingParts TimingParts;
    // Reads the display the run is shown on as each run's file starts; none: nothing is known.
    std::function<TimingMeasurements()> ReadDisplay;
    // Reads the experiment screen as each trial starts; none: nothing is known and nothing shown.
    std::function<ExperimentScreenFacts()> ReadScreen;
};

// A run between the trial engine and the pages, free of widgets: it owns the engine and its
// tick, the results table, the run's figures and the run-file writer, takes the presses the
// experiment screen hands it, and tells the pages by signals what they show.
class RunSession final : public QObject, private TrialView {
    Q_OBJECT

public:
    RunSession(const Clock& clock, QObject* parent = nullptr);
    ~RunSession() override;

    const TrialEngine& Engine() const { return engine; }
    // The Options page edits the numbers while a run goes on; the engine reads them as they are.
    SettingsValues& Settings() { return settings; }
    const SettingsValues& Settings() const { return settings; }
    ResultsTableModel& TableModel() { return table; }
    const RunStatistics& Statistics() const { return statistics; }
    const std::string& DecimalSeparatorText() const { return decimalSeparator; }

    // The settings are loaded: the table gets its rows and the first trial can start.
    void Begin();

    void MouseDown(MouseButton button, std::optional<ResponseStamp> stamp,
                   InputDevice device = InputDevice::Mouse);
    void MouseUp(MouseButton button, std::optional<ResponseStamp> stamp,
                 InputDevice device = InputDevice::Mouse);
    void RearmRun();
    void SetPresenter(StimulusPresenter* presenter);
    void StimulusPresented(const PresentationReport& report);

    void SetAutoViewDataTable(bool on) { autoViewDataTable = on; }
    void SetDecimalSeparator(std::string separator);
    RunFileChoices& FileChoices() { return fileChoices; }
    const RunFileChoices& FileChoices() const { return fileChoices; }

    // The table's rows of this run are on the clipboard.
    void RowsCopied() { rowsNotCopied = false; }
    // Closing now would lose measurements that are neither in a file nor on the clipboard.
    bool CloseLosesResults() const;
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
    void ClearDataTable() override;
    void TrialDiscarded(const RecordedMeasurement& trial) override;
    void TrialStarted(std::int32_t number) override;
    void EarlyReleaseRejected() override;
    std::string DecimalSeparator() const override;

    void SaveTrial(const RecordedMeasurement& trial);
    void StartRunFile();
    RunSettings RunSettingsNow(const ExperimentScreenFacts& screen) const;
    ExperimentScreenFacts ScreenNow() const;
    RunFileHeader RunHeaderNow() const;
    void RunFileFailed(std::uint64_t run, const QString& reason);
    void BidsFileFailed(std::uint64_t run, const QString& reason);
    void EndRunFile(RunEndReason reason);
    void CloseRunFile(RunEndReason reason);

    const Clock& clock;
    SettingsValues settings;
    TrialEngine engine;
    // Ticks every 20 ms while a run is active.
    QTimer* tick;
    ResultsTableModel table;
    RunStatistics statistics;
    std::string decimalSeparator = ".";
    bool autoViewDataTable = true;
    bool rowsNotCopied = false;
    RunFileChoices fileChoices;
    std::unique_ptr<RunFileWriter> runFileWriter;
    std::unique_ptr<RunFileWriter> bidsWriter;
    // The run whose file is being written; none until the run's first saved row.
    std::optional<std::uint64_t> runFile;
    std::optional<std::uint64_t> bidsFile;
    // The settings the open run file says are in force.
    RunSettings fileSettings;
    std::optional<TimingReport> lastTimingReport;
};

} // namespace kelvora
