// Each run saved to its own file as it is measured, and the close that would lose a run.
#include "app/Kelvora_unit.h"

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "about/BuildInfo.h"
#include "settings/SettingsLocation.h"

namespace {

std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // The length goes along with the bytes, so a zero character inside the text does not cut it
    // short.
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

kelvora::CivilTime CivilTimeOf(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    // Qt gives the offset from UTC in seconds and the last field takes minutes: 19800 for UTC+5:30
    // becomes 330, and a zone west of Greenwich comes out negative.
    return {date.year(),
            date.month(),
            date.day(),
            clock.hour(),
            clock.minute(),
            clock.second(),
            time.offsetFromUtc() / 60};
}

} // namespace

void TMainForm::SetUpRunFiles() {
    runFileWriter = std::make_unique<kelvora::RunFileWriter>(
        kelvora::OpenSystemFiles(), [this](std::uint64_t run, const std::string& reason) {
            // From the writer's thread to the window's.
            QMetaObject::invokeMethod(
                this,
                [this, run, text = QString::fromStdString(reason)] {
                    // The reason is captured as a QString of its own because the call is queued
                    // and runs after the writer's reference may be gone. With the form as context
                    // object, Qt drops a call still waiting when the form is destroyed.
                    ShowRunsSavingFailure(run, text);
                },
                Qt::QueuedConnection);
        });
    AskToClose = [this](const QString& text) {
        return QMessageBox::question(this, QApplication::applicationDisplayName(), text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    // A cancelled dialog gives an empty string, which RunsFolderButtonClick takes as no change.
    ChooseFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, RunsFolderLabel->text(), current);
    };
    // An empty field shows the folder that RunsFolderInForce falls back on.
    RunsFolderEdit->setPlaceholderText(kelvora::DefaultRunsFolder());
    RunsSavingStatusLabel->hide();
    connect(RunsFolderButton, &QPushButton::clicked, this, &TMainForm::RunsFolderButtonClick);
}

QString TMainForm::RunsFolderInForce() const {
    const QString folder = RunsFolderEdit->text();
    if (folder.isEmpty()) {
        return kelvora::DefaultRunsFolder();
    }
    // A relative folder is taken from the home folder, not from wherever the program started.
    return QDir::toNativeSeparators(QDir::home().filePath(folder));
}

void TMainForm::RunsFolderButtonClick() {
    const QString chosen = ChooseFolder(RunsFolderInForce());
    if (!chosen.isEmpty()) {
        RunsFolderEdit->setText(QDir::toNativeSeparators(chosen));
    }
}

void TMainForm::MeasurementRecorded(const kelvora::RecordedMeasurement& measurement) {
    rowsNotCopied = true;
    if (SaveRunsCheckBox->isChecked()) {
        SaveMeasurement(measurement);
    }
}

void TMainForm::SaveMeasurement(const kelvora::RecordedMeasurement& measurement) {
    // The run number doubles as the sign that a file is under way. The first measurement to be
    // saved starts the file and fixes its header, so later edits of the participant, the settings
    // or the folder wait until EndRunFile has cleared the number.
    if (!runFile) {
        runFile =
            runFileWriter->StartRun(kelvora::ToFilesystemPath(RunsFolderInForce()), RunHeaderNow());
    }
    runFileWriter->Append(measurement);
}

kelvora::RunFileHeader TMainForm::RunHeaderNow() const {
    kelvora::RunFileHeader header;
    header.ProgramVersion = std::string(kelvora::ProductVersion);
    header.Start = CivilTimeOf(QDateTime::currentDateTime());
    header.Participant = Utf8(ParticipantEdit->text());
    header.DelayForStimulusShowupStart = settings.DelayForStimulusShowupStart;
    header.DelayForStimulusShowupEnd = settings.DelayForStimulusShowupEnd;
    header.NumberOfMeasurements = settings.NumberOfMeasurements;
    header.StimulusColor = StimulurSLHColorPicker->SelectedColor();
    header.PreciseTiming = PreciseTimingInForce();
    // Until a timing check has been made, the field keeps its default value.
    if (lastTimingReport) {
        header.TimingCheck = kelvora::TimingCheckSummaryLine(*lastTimingReport);
    }
    return header;
}

bool TMainForm::PreciseTimingInForce() const {
    return PreciseTimingCheckBox->isChecked();
}

void TMainForm::ShowRunsSavingFailure(std::uint64_t run, const QString& reason) {
    // A queued report can arrive after its run has ended. One for run 3 is dropped when runFile
    // holds 4, and also when it is empty, since an empty optional differs from every number.
    if (runFile != run) {
        return;
    }
    RunsSavingStatusLabel->setText(QStringLiteral("Results are not being saved: ") + reason);
    RunsSavingStatusLabel->show();
    // Comes after show(), because the layout gives no room to a hidden label.
    LayOutDataPage();
}

// May be called with no file under way; the status line is hidden all the same. Clearing the
// number makes the next saved measurement start a new file and silences late failure reports of
// this one.
void TMainForm::EndRunFile() {
    if (runFile) {
        runFileWriter->EndRun();
        runFile.reset();
    }
    RunsSavingStatusLabel->hide();
    LayOutDataPage();
}

bool TMainForm::CloseLosesResults() const {
    return rowsNotCopied && !SaveRunsCheckBox->isChecked();
}
