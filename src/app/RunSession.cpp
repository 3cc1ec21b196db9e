/*
 * Carries each trial from the engine to the table, the statistics and the run files. Mouse events
 * go in through the engine, which calls back with rows, recorded or discarded trials and page
 * requests; signals pass the results on to the pages. The first trial to be saved starts the run's
 * file. With a sensor on, a trial waits in awaitedRows until the recording covers it, so closing,
 * a new trial or a sensor change first empties that queue.
 */
#include "app/RunSession.h"

#include <chrono>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include "about/BuildInfo.h"
#include "app/CivilTimeOf.h"
#include "app/CloseOnTerminationSignals.h"
#include "app/SystemFacts.h"
#include "app/Utf8Text.h"
#include "results/BidsRunFileLayout.h"
#include "results/SavingFailureText.h"
#include "sensor/RunSensor.h"
#include "settings/IniFile.h"
#include "settings/RunsFolderCheck.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocation.h"
#include "timing/check/TimingReportText.h"

namespace kelvora {

namespace {

constexpr int TickIntervalMs = 20;
// Often enough that a row waits little past its events' windows, seldom enough to cost nothing.
constexpr int SensorPollMs = 50;

std::chrono::nanoseconds UtcNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
}

} // namespace

// The engine is built from the settings' values, so settings has to stay declared before engine:
// members are initialised in declaration order.
RunSession::RunSession(const Clock& timeSource, QString filePath, QObject* parent)
    : QObject(parent), clock(timeSource), settingsFilePath(std::move(filePath)),
      engine(*this, clock, settings.Values()), tick(new QTimer(this)),
      sensorPoll(new QTimer(this)) {
    tick->setObjectName(QStringLiteral("Timer1"));
    tick->setTimerType(Qt::PreciseTimer);
    tick->setInterval(TickIntervalMs);
    connect(tick, &QTimer::timeout, this, [this] { engine.Tick(); });
    sensorPoll->setInterval(SensorPollMs);
    connect(sensorPoll, &QTimer::timeout, this, &RunSession::PollSensor);
    connect(&settings, &SettingsInForce::Changed, this, &RunSession::SettingChanged);
    runFileWriter = std::make_unique<RunFileWriter>(
        OpenSystemFiles(), [this](std::uint64_t run, const std::string& reason) {
            // Set before the message is queued, so CloseLosesResults sees the failure as soon as
            // the writer has finished, without the event loop having run.
            failedRun = run;
            // From the writer's thread to the session's.
            QMetaObject::invokeMethod(
                this,
                [this, run, text = FromUtf8(RunFileFailureSentence(reason))] {
                    RunFileFailed(run, text);
                },
                Qt::QueuedConnection);
        });
    // This writer leaves failedRun alone: a failure here is told to the pages but doesn't make
    // CloseLosesResults ask about the rows.
    bidsWriter = std::make_unique<RunFileWriter>(
        OpenSystemFiles(),
        [this](std::uint64_t run, const std::string& reason) {
            QMetaObject::invokeMethod(
                this,
                [this, run, text = FromUtf8(BidsFileFailureSentence(reason))] {
                    BidsFileFailed(run, text);
                },
                Qt::QueuedConnection);
        },
        std::make_unique<BidsRunFileLayout>());
    tick->start();
}

RunSession::~RunSession() {
    // After the event loop, where a signal's close ends up too.
    CloseRunFile(TerminationCloseUnderWay() ? RunEndReason::TerminationSignal
                                            : RunEndReason::WindowClosed);
}

void RunSession::Begin() {
    // Loading announces the settings through Changed, and SettingChanged may then switch the
    // sensor on. The sound card opener has to be set before this for a stored sensor to come on.
    settings.Load(LoadSettings(IniFile::Open(ToFilesystemPath(settingsFilePath))));
    // One more than the measurements, for the title row: 10 measurements need 11 table rows.
    table.SetUp(settings.Values().NumberOfMeasurements + 1);
    engine.SetMeasurementNumber(1);
}

void RunSession::SaveSettings() {
    SettingsValues values = settings.Values();
    // A save that cannot write keeps the old file whole and must not keep the window open.
    kelvora::SaveSettings(ToFilesystemPath(settingsFilePath), values, settings.Switches(),
                          settings.StimulusColor(), settings.Folders());
    // The save puts the defaults in place of numbers the file would not keep.
    for (const IntegerSettingKey& setting : IntegerSettingKeys) {
        settings.SetNumber(setting.Id, values.*setting.Value);
    }
}

void RunSession::MouseDown(MouseButton button, std::optional<ResponseStamp> stamp,
                           InputDevice device) {
    engine.MouseDown(button, stamp, device);
}

void RunSession::MouseUp(MouseButton button, std::optional<ResponseStamp> stamp,
                         InputDevice device) {
    engine.MouseUp(button, stamp, device);
}

void RunSession::RearmRun() {
    engine.RearmRun();
    TellIfRunCannotBeSaved();
}

void RunSession::TellIfRunCannotBeSaved() {
    if (!settings.Switches().SaveRuns) {
        return;
    }
    const std::optional<std::string> problem =
        RunsFolderProblem(ToFilesystemPath(settings.RunsFolder()));
    if (problem) {
        emit RunCannotBeSaved(FromUtf8(*problem));
    }
}

void RunSession::SetPresenter(StimulusPresenter* presenter) {
    engine.SetPresenter(presenter);
}

void RunSession::StimulusPresented(const PresentationReport& report) {
    engine.StimulusPresented(report);
}

void RunSession::SetDecimalSeparator(std::string separator) {
    decimalSeparator = std::move(separator);
    emit RunChanged();
}

void RunSession::RowsCopied() {
    rowsNotCopied = false;
    rowsOutsideFile = false;
}

bool RunSession::CloseLosesResults() {
    if (!rowsNotCopied) {
        return false;
    }
    // Waiting rows go to the writer first, then its writes are awaited, and only then is failedRun
    // read; in another order a failure on the last rows would be missed.
    WriteSensedRows(true);
    runFileWriter->WaitUntilWritten();
    return rowsOutsideFile || RunFileFailedSoFar();
}

bool RunSession::RunFileFailedSoFar() const {
    // failedRun keeps one number, that of the latest failure, so a failure of an earlier run
    // doesn't count against the present one.
    return runFile && failedRun == *runFile;
}

void RunSession::WaitUntilRunsWritten() {
    WriteSensedRows(true);
    runFileWriter->WaitUntilWritten();
    bidsWriter->WaitUntilWritten();
}

void RunSession::SetLastTimingReport(TimingReport report) {
    lastTimingReport = std::move(report);
}

void RunSession::SetInstructionsCaption(const std::string& caption) {
    emit CaptionChanged(FromUtf8(caption));
}

void RunSession::RepaintInstructionsAndDispatch() {
    emit RepaintRequested();
    // Pending events run inside this call, ticks and mouse events among them, so the engine can be
    // entered again before it returns.
    QCoreApplication::processEvents();
}

void RunSession::SetCircleVisible(bool visible) {
    emit CircleVisibilityChanged(visible);
}

bool RunSession::RunActive() const {
    return tick->isActive();
}

void RunSession::SetRunActive(bool active) {
    // Enabling a running timer must not restart its period.
    if (active && !tick->isActive()) {
        tick->start();
    } else if (!active) {
        tick->stop();
        // The run's file keeps its number: a failure still to be told reaches the Data page, and
        // closing still asks for rows that file lost.
        CloseRunFile(RunEndReason::Complete);
    }
}

bool RunSession::AutoViewDataTable() const {
    return settings.Switches().AutoViewDataTable;
}

void RunSession::ShowPage(Page page) {
    emit PageRequested(page);
}

void RunSession::WriteMeasurementRow(std::int32_t row, double stimulusTimeMs,
                                     double secondButtonTimeMs) {
    table.WriteMeasurementRow(row, stimulusTimeMs, secondButtonTimeMs, decimalSeparator);
    statistics.Record(row, stimulusTimeMs, secondButtonTimeMs);
    emit RunChanged();
}

void RunSession::MeasurementRecorded(const RecordedMeasurement& measurement) {
    rowsNotCopied = true;
    if (!settings.Switches().SaveRuns) {
        rowsOutsideFile = true;
    }
    SaveTrial(measurement);
}

// A discarded trial goes to the files alone: it sets neither flag, so closing doesn't ask about
// it.
void RunSession::TrialDiscarded(const RecordedMeasurement& trial) {
    SaveTrial(trial);
}

void RunSession::TrialStarted(std::int32_t number) {
    // The trials before have been recorded: their rows go before any line of this one.
    WriteSensedRows(true);
    // A trial abandoned for this one was under way until now.
    if (sensor) {
        sensor->Track().ForgetBefore(clock.Now());
    }
    // The file starts with the first trial recorded: reading the display for its header must
    // not delay a trial's onset.
    if (!runFile) {
        return;
    }
    const RunSettings now = RunSettingsNow();
    // Each setting that differs from what the file last stated gets a line with this trial's
    // number: a color changed after trial 4 is noted with number 5, and not again at trial 6.
    for (SettingText& changed : ChangedSettings(fileSettings, now)) {
        runFileWriter->SettingChanged(std::move(changed), number);
    }
    fileSettings = now;
}

void RunSession::ClearDataTable() {
    table.ClearDataTable();
    rowsNotCopied = false;
    rowsOutsideFile = false;
    // Waiting rows still belong to the old run, so its file is closed while its number is known;
    // the next saved trial then starts a new one.
    EndRunFile(RunEndReason::NewMeasurement);
    statistics.Clear();
    emit RunChanged();
}

void RunSession::EarlyReleaseRejected() {
    statistics.CountEarlyRelease();
    emit RunChanged();
}

std::string RunSession::DecimalSeparator() const {
    return decimalSeparator;
}

void RunSession::SaveTrial(const RecordedMeasurement& trial) {
    // Saving switched off mid-run leaves the open file as it is; switched on again, later trials
    // are appended to that same file.
    if (!settings.Switches().SaveRuns) {
        return;
    }
    if (!runFile) {
        StartRunFile();
    }
    const bool preciseTiming = settings.Switches().PreciseTiming;
    if (sensor) {
        // The precise timing switch is stored with the row, as it may be changed before the row is
        // written.
        awaitedRows.push_back({trial, preciseTiming, clock.Now()});
        WriteSensedRows(false);
    } else {
        AppendRow(trial, preciseTiming);
    }
}

void RunSession::AppendRow(const RecordedMeasurement& trial, bool preciseTiming) {
    runFileWriter->Append(trial, preciseTiming);
    // Whether there is a BIDS file was settled when the run file started; a later change of the
    // switch takes effect with the next run's file.
    if (bidsFile) {
        bidsWriter->Append(trial, preciseTiming);
    }
}

void RunSession::SettingChanged(SettingId setting) {
    if (setting != SettingId::RunSensor) {
        return;
    }
    // Waiting rows take their readings from the old sensor, which is gone after the reset.
    WriteSensedRows(true);
    sensor.reset();
    sensorPoll->stop();
    const std::optional<ChainCheckKind> kind = settings.RunSensor();
    if (kind && openSoundCardInput) {
        sensor = std::make_unique<RunSensor>(*kind, openSoundCardInput(), clock.Now());
        sensorPoll->start();
    }
    if (runFile) {
        runFileWriter->SettingChanged(
            {"sensor", sensor ? sensor->Facts().Input : std::string(NoSensorText)},
            engine.MeasurementNumber());
        sensorFailureTold = false;
    }
    TellSensorFailure();
}

void RunSession::PollSensor() {
    // sensor is not null here: the poll timer is started after it is created and stopped when it
    // is dropped.
    sensor->Poll(clock.Now());
    TellSensorFailure();
    WriteSensedRows(false);
    // Between trials nothing recorded so far is needed: the next trial's quiet follows its press.
    if (awaitedRows.empty() && !engine.TrialUnderWay()) {
        sensor->Track().ForgetBefore(clock.Now());
    }
}

void RunSession::WriteSensedRows(bool now) {
    while (!awaitedRows.empty()) {
        AwaitedRow& row = awaitedRows.front();
        // Rows are written in the order recorded, so a front row that isn't ready holds back those
        // behind it.
        if (!now && !(sensor && sensor->RowReady(row.Trial.Moments, row.RecordedAt, clock.Now()))) {
            break;
        }
        if (sensor) {
            row.Trial.Sensed = sensor->Track().Sense(row.Trial.Moments);
        }
        AppendRow(row.Trial, row.PreciseTiming);
        awaitedRows.pop_front();
    }
    // Also reached after the break with rows still waiting; CloseRunFile then just stores the end
    // again. Once the queue is empty it writes the end line.
    if (endAwaitingRows) {
        CloseRunFile(*endAwaitingRows);
    }
}

void RunSession::TellSensorFailure() {
    // Without a run file nothing is marked as told: the next file's header carries the failure
    // through the sensor's facts.
    if (!sensor || !sensor->Failure() || !runFile || sensorFailureTold) {
        return;
    }
    // The rows recorded so far take what the sensor gave before it stopped.
    WriteSensedRows(true);
    runFileWriter->SettingChanged({std::string(SensorFailureKey), *sensor->Failure()},
                                  engine.MeasurementNumber());
    sensorFailureTold = true;
}

void RunSession::StartRunFile() {
    const RunFileHeader header = RunHeaderNow();
    // The header states these settings, so TrialStarted reports only what changes from here on.
    fileSettings = header.Settings;
    sensorFailureTold = !header.Sensor.Failure.empty();
    runFile = runFileWriter->StartRun(ToFilesystemPath(settings.RunsFolder()), header);
    if (settings.Switches().SaveBids) {
        bidsFile = bidsWriter->StartRun(ToFilesystemPath(settings.BidsFolder()), header);
    }
}

RunSettings RunSession::RunSettingsNow() const {
    const SettingsValues& values = settings.Values();
    const SettingsSwitches& switches = settings.Switches();
    return {
        .DelayForStimulusShowupStart = values.DelayForStimulusShowupStart,
        .DelayForStimulusShowupEnd = values.DelayForStimulusShowupEnd,
        .NumberOfMeasurements = values.NumberOfMeasurements,
        .StimulusColor = settings.StimulusColor(),
        .PreciseTiming = switches.PreciseTiming,
        .ShowInstructions = switches.ShowInstructions,
        .ShowFixationPoint = switches.ShowFixationPoint,
        .ShowVirtualMouseButtons = switches.ShowVirtualMouseButtons,
    };
}

RunFileHeader RunSession::RunHeaderNow() const {
    RunFileHeader header;
    header.ProgramVersion = std::string(ProductVersion);
    header.Start = CivilTimeOf(QDateTime::currentDateTime());
    header.Participant = Utf8(settings.Participant());
    header.SessionLabel = Utf8(settings.SessionLabel());
    header.Note = Utf8(settings.Note());
    header.Settings = RunSettingsNow();
    if (readScreen) {
        header.Screen = readScreen();
    }
    header.System = ReadSystemFacts();
    // The two clocks are read together to tie the session's clock to UTC: if it reads 5 s at
    // 12:00:00, a moment at 7 s is 12:00:02.
    header.Anchor = {clock.Now(), UtcNow()};
    header.TimingParts = timingParts;
    if (sensor) {
        header.Sensor = sensor->Facts();
    }
    if (readDisplay) {
        const TimingMeasurements display = readDisplay();
        header.Session = display.Session;
        header.XServer = display.XServer;
        header.RefreshHz = display.ClaimedRefreshHz;
        header.CompositorRunning = display.CompositorRunning;
    }
    if (lastTimingReport) {
        header.TimingCheck = TimingCheckSummaryLine(*lastTimingReport);
    }
    return header;
}

void RunSession::RunFileFailed(std::uint64_t run, const QString& sentence) {
    // The message comes through the event loop, so a new run may have begun meanwhile; a late
    // failure of an earlier file is dropped.
    if (runFile == run) {
        emit RunsSavingFailed(sentence);
    }
}

void RunSession::BidsFileFailed(std::uint64_t run, const QString& sentence) {
    if (bidsFile == run) {
        emit RunsSavingFailed(sentence);
    }
}

void RunSession::EndRunFile(RunEndReason reason) {
    // Closing comes first: it hands over the waiting rows and the end line, for which both file
    // numbers must still be set.
    CloseRunFile(reason);
    runFile.reset();
    bidsFile.reset();
    emit RunFileEnded();
}

// A file already ended takes no second end line. A run that completes while its last rows
// wait for the sensor ends once they are written.
void RunSession::CloseRunFile(RunEndReason reason) {
    // Only completion waits for the sensor. For other reasons, such as the window closing, the
    // waiting rows are written below with what the recording holds.
    if (reason == RunEndReason::Complete && !awaitedRows.empty()) {
        endAwaitingRows = reason;
        return;
    }
    // A completion stored earlier wins over the present reason: a run that completed with rows
    // waiting ends as Complete even when the window is closed first.
    const RunEndReason ending = endAwaitingRows.value_or(reason);
    // Cleared before the call below, which would otherwise find the stored end and close the file
    // from within.
    endAwaitingRows.reset();
    WriteSensedRows(true);
    if (runFile) {
        runFileWriter->EndRun(ending, UtcNow());
    }
    if (bidsFile) {
        bidsWriter->EndRun(ending, UtcNow());
    }
}

} // namespace kelvora
