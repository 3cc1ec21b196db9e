#include "app/RunSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include "about/BuildInfo.h"
#include "app/Utf8Text.h"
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

RunSession::RunSession(const Clock& clock, QObject* parent)
    : QObject(parent), engine(*this, clock, settings), tick(new QTimer(this)) {
    tick->setObjectName(QStringLiteral("Timer1"));
    tick->setTimerType(Qt::PreciseTimer);
    tick->setInterval(TickIntervalMs);
    connect(tick, &QTimer::timeout, this, [this] { engine.Tick(); });
    runFileWriter = std::make_unique<RunFileWriter>(
        OpenSystemFiles(), [this](std::uint64_t run, const std::string& reason) {
            // From the writer's thread to the session's.
            QMetaObject::invokeMethod(
                this, [this, run, text = FromUtf8(reason)] { RunFileFailed(run, text); },
                Qt::QueuedConnection);
        });
    tick->start();
}

RunSession::~RunSession() = default;

void RunSession::Begin() {
    table.SetUp(settings.NumberOfMeasurements + 1);
    engine.SetMeasurementNumber(1);
}

void RunSession::MouseDown(MouseButton button, std::optional<ResponseStamp> stamp) {
    engine.MouseDown(button, stamp);
}

void RunSession::MouseUp(MouseButton button, std::optional<ResponseStamp> stamp) {
    engine.MouseUp(button, stamp);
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
    if (fileChoices.SaveRuns) {
        SaveMeasurement(measurement);
    }
}

void RunSession::ClearDataTable() {
    table.ClearDataTable();
    rowsNotCopied = false;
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
        runFile = runFileWriter->StartRun(ToFilesystemPath(fileChoices.Folder), RunHeaderNow());
    }
    runFileWriter->Append(measurement);
}

RunFileHeader RunSession::RunHeaderNow() const {
    RunFileHeader header;
    header.ProgramVersion = std::string(ProductVersion);
    header.Start = CivilTimeOf(QDateTime::currentDateTime());
    header.Participant = Utf8(fileChoices.Participant);
    header.DelayForStimulusShowupStart = settings.DelayForStimulusShowupStart;
    header.DelayForStimulusShowupEnd = settings.DelayForStimulusShowupEnd;
    header.NumberOfMeasurements = settings.NumberOfMeasurements;
    header.StimulusColor = fileChoices.StimulusColor;
    header.PreciseTiming = fileChoices.PreciseTiming;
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

void RunSession::EndRunFile() {
    if (runFile) {
        runFileWriter->EndRun();
        runFile.reset();
    }
    emit RunFileEnded();
}

} // namespace kelvora
