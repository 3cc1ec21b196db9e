#include "app/RunSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include "about/BuildInfo.h"
#include "app/Utf8Text.h"
#include "settings/IniFile.h"
#include "settings/RunsFolderCheck.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocation.h"
#include "timing/check/TimingReportText.h"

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

} // namespace

RunSession::RunSession(const Clock& clock, QString filePath, QObject* parent)
    : QObject(parent), settingsFilePath(std::move(filePath)),
      engine(*this, clock, settings.Values()), tick(new QTimer(this)) {
    tick->setObjectName(QStringLiteral("Timer1"));
    tick->setTimerType(Qt::PreciseTimer);
    tick->setInterval(TickIntervalMs);
    connect(tick, &QTimer::timeout, this, [this] { engine.Tick(); });
    runFileWriter = std::make_unique<RunFileWriter>(
        OpenSystemFiles(), [this](std::uint64_t run, const std::string& reason) {
            failedRun = run;
            // From the writer's thread to the session's.
            QMetaObject::invokeMethod(
                this, [this, run, text = FromUtf8(reason)] { RunFileFailed(run, text); },
                Qt::QueuedConnection);
        });
    tick->start();
}

RunSession::~RunSession() = default;

void RunSession::Begin() {
    settings.Load(LoadSettings(IniFile::Open(ToFilesystemPath(settingsFilePath))));
    table.SetUp(settings.Values().NumberOfMeasurements + 1);
    engine.SetMeasurementNumber(1);
}

void RunSession::SaveSettings() {
    SettingsValues values = settings.Values();
    // A save that cannot write keeps the old file whole and must not keep the window open.
    kelvora::SaveSettings(ToFilesystemPath(settingsFilePath), values, settings.Switches(),
                          settings.StimulusColor(), Utf8(settings.RunsFolderText()));
    // The save puts the defaults in place of numbers the file would not keep.
    for (const IntegerSettingKey& setting : IntegerSettingKeys) {
        settings.SetNumber(setting.Id, values.*setting.Value);
    }
}

void RunSession::MouseDown(MouseButton button, std::optional<ResponseStamp> stamp) {
    engine.MouseDown(button, stamp);
}

void RunSession::MouseUp(MouseButton button, std::optional<ResponseStamp> stamp) {
    engine.MouseUp(button, stamp);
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
    runFileWriter->WaitUntilWritten();
    return rowsOutsideFile || RunFileFailedSoFar();
}

bool RunSession::RunFileFailedSoFar() const {
    return runFile && failedRun == *runFile;
}

void RunSession::WaitUntilRunsWritten() {
    runFileWriter->WaitUntilWritten();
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
    if (settings.Switches().SaveRuns) {
        SaveMeasurement(measurement);
    } else {
        rowsOutsideFile = true;
    }
}

void RunSession::ClearDataTable() {
    table.ClearDataTable();
    rowsNotCopied = false;
    rowsOutsideFile = false;
    EndRunFile();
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

void RunSession::SaveMeasurement(const RecordedMeasurement& measurement) {
    if (!runFile) {
        runFile = runFileWriter->StartRun(ToFilesystemPath(settings.RunsFolder()), RunHeaderNow());
    }
    runFileWriter->Append(measurement);
}

RunFileHeader RunSession::RunHeaderNow() const {
    RunFileHeader header;
    header.ProgramVersion = std::string(ProductVersion);
    header.Start = CivilTimeOf(QDateTime::currentDateTime());
    header.Participant = Utf8(settings.Participant());
    const SettingsValues& values = settings.Values();
    header.DelayForStimulusShowupStart = values.DelayForStimulusShowupStart;
    header.DelayForStimulusShowupEnd = values.DelayForStimulusShowupEnd;
    header.NumberOfMeasurements = values.NumberOfMeasurements;
    header.StimulusColor = settings.StimulusColor();
    header.PreciseTiming = settings.Switches().PreciseTiming;
    header.TimingParts = timingParts;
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

void RunSession::RunFileFailed(std::uint64_t run, const QString& reason) {
    if (runFile == run) {
        emit RunsSavingFailed(reason);
    }
}

void RunSession::EndRunFile() {
    if (runFile) {
        runFileWriter->EndRun();
        runFile.reset();
    }
    emit RunFileEnded();
}

} // namespace kelvora
