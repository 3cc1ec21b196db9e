#include "app/RunSession.h"

#include <chrono>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include "about/BuildInfo.h"
#include "app/CloseOnTerminationSignals.h"
#include "app/SystemFacts.h"
#include "app/Utf8Text.h"
#include "results/BidsRunFileLayout.h"
#include "results/SavingFailureText.h"
#include "settings/SettingsLocation.h"

namespace kelvora {

namespace {

constexpr int TickIntervalMs = 20;

CivilTime CivilTimeOf(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    return {date.year(),
            date.month(),
            date.day(),
            clock.hour(),
            clock.minute(),
            clock.second(),
            time.offsetFromUtc() / 60};
}

std::chrono::nanoseconds UtcNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
}

} // namespace

RunSession::RunSession(const Clock& timeSource, QObject* parent)
    : QObject(parent), clock(timeSource), engine(*this, clock, settings), tick(new QTimer(this)) {
    tick->setObjectName(QStringLiteral("Timer1"));
    tick->setTimerType(Qt::PreciseTimer);
    tick->setInterval(TickIntervalMs);
    connect(tick, &QTimer::timeout, this, [this] { engine.Tick(); });
    runFileWriter = std::make_unique<RunFileWriter>(
        OpenSystemFiles(), [this](std::uint64_t run, const std::string& reason) {
            // From the writer's thread to the session's.
            QMetaObject::invokeMethod(
                this,
                [this, run, text = FromUtf8(RunFileFailureSentence(reason))] {
                    RunFileFailed(run, text);
                },
                Qt::QueuedConnection);
        });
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
    table.SetUp(settings.NumberOfMeasurements + 1);
    engine.SetMeasurementNumber(1);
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

bool RunSession::CloseLosesResults() const {
    return rowsNotCopied && !fileChoices.SaveRuns;
}

void RunSession::WaitUntilRunsWritten() {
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
        // The Data page keeps saying why a run's rows were not saved.
        CloseRunFile(RunEndReason::Complete);
    }
}

bool RunSession::AutoViewDataTable() const {
    return autoViewDataTable;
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
    SaveTrial(measurement);
}

void RunSession::TrialDiscarded(const RecordedMeasurement& trial) {
    SaveTrial(trial);
}

void RunSession::TrialStarted(std::int32_t number) {
    // The file starts with the first trial recorded: reading the display for its header must
    // not delay a trial's onset.
    if (!runFile) {
        return;
    }
    const RunSettings now = RunSettingsNow(ScreenNow());
    for (SettingText& changed : ChangedSettings(fileSettings, now)) {
        runFileWriter->SettingChanged(std::move(changed), number);
    }
    fileSettings = now;
}

void RunSession::ClearDataTable() {
    table.ClearDataTable();
    rowsNotCopied = false;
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
    if (!fileChoices.SaveRuns) {
        return;
    }
    if (!runFile) {
        StartRunFile();
    }
    runFileWriter->Append(trial, fileChoices.PreciseTiming);
    if (bidsFile) {
        bidsWriter->Append(trial, fileChoices.PreciseTiming);
    }
}

void RunSession::StartRunFile() {
    const RunFileHeader header = RunHeaderNow();
    fileSettings = header.Settings;
    runFile = runFileWriter->StartRun(ToFilesystemPath(fileChoices.Folder), header);
    if (!fileChoices.BidsFolder.isEmpty()) {
        bidsFile = bidsWriter->StartRun(ToFilesystemPath(fileChoices.BidsFolder), header);
    }
}

RunSettings RunSession::RunSettingsNow(const ExperimentScreenFacts& screen) const {
    return {
        .DelayForStimulusShowupStart = settings.DelayForStimulusShowupStart,
        .DelayForStimulusShowupEnd = settings.DelayForStimulusShowupEnd,
        .NumberOfMeasurements = settings.NumberOfMeasurements,
        .StimulusColor = fileChoices.StimulusColor,
        .PreciseTiming = fileChoices.PreciseTiming,
        .ShowInstructions = screen.InstructionsShown,
        .ShowFixationPoint = screen.FixationPointShown,
        .ShowVirtualMouseButtons = screen.VirtualButtonsShown,
    };
}

ExperimentScreenFacts RunSession::ScreenNow() const {
    return fileChoices.ReadScreen ? fileChoices.ReadScreen() : ExperimentScreenFacts{};
}

RunFileHeader RunSession::RunHeaderNow() const {
    RunFileHeader header;
    header.ProgramVersion = std::string(ProductVersion);
    header.Start = CivilTimeOf(QDateTime::currentDateTime());
    header.Participant = Utf8(fileChoices.Participant);
    header.SessionLabel = Utf8(fileChoices.SessionLabel);
    header.Note = Utf8(fileChoices.Note);
    const ExperimentScreenFacts screen = ScreenNow();
    header.Settings = RunSettingsNow(screen);
    header.Screen = screen.Screen;
    header.System = ReadSystemFacts();
    header.Anchor = {clock.Now(), UtcNow()};
    header.TimingParts = fileChoices.TimingParts;
    if (fileChoices.ReadDisplay) {
        const TimingMeasurements display = fileChoices.ReadDisplay();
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

void RunSession::RunFileFailed(std::uint64_t run, const QString& reason) {
    if (runFile == run) {
        emit RunsSavingFailed(reason);
    }
}

void RunSession::BidsFileFailed(std::uint64_t run, const QString& reason) {
    if (bidsFile == run) {
        emit RunsSavingFailed(reason);
    }
}

void RunSession::EndRunFile(RunEndReason reason) {
    CloseRunFile(reason);
    emit RunFileEnded();
}

void RunSession::CloseRunFile(RunEndReason reason) {
    if (runFile) {
        runFileWriter->EndRun(reason, UtcNow());
        runFile.reset();
    }
    if (bidsFile) {
        bidsWriter->EndRun(reason, UtcNow());
        bidsFile.reset();
    }
}

} // namespace kelvora
