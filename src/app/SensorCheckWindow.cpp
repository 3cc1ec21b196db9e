/*
 * Runs one check from recording to report. Begin starts the sound input and, after a quiet
 * stretch, StartEvents sets the flashes going; in the click check the mouse handlers call Stamp
 * instead. Either way the moments gather in recorded, from the Presented callback or from Stamp,
 * and a tail later Finish hands them to the analysis with the sound. The recording flag is true
 * only from a started capture until Finish or Escape, so whichever comes first ends the check and
 * a Finish still waiting does nothing.
 */
#include "app/SensorCheckWindow.h"

#include <utility>

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "app/SensorReport.h"
#include "app/StimulusFrame.h"
#include "app/widgets/ImageControl.h"
#include "graphics/StimulusImages.h"
#include "platform/PreciseTiming.h"
#include "sensor/ChainAnalysis.h"
#include "sensor/ChainCheckPlan.h"
#include "sensor/ChainReportText.h"

namespace kelvora {

namespace {

// The most light a screen gives: the check measures the screen, not a colour's brightness.
constexpr std::int32_t DiscColor = 0xFFFFFF;

// Where the sensed onsets go when a benchmark or a test asks for them.
void WriteSensedOnsets(const ChainAnalysis& analysis) {
    const QString path = qEnvironmentVariable("KELVORA_TEST_SENSED_ONSETS");
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(QByteArray::fromStdString(SensedOnsetsText(analysis)));
    }
}

} // namespace

SensorCheckWindow::SensorCheckWindow(ChainCheckKind kind, QRect area, QRect discPlace,
                                     std::unique_ptr<AudioCapture> capture, QWidget* owner)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), kind(kind),
      owner(owner), capture(std::move(capture)), panel(new QWidget(this)),
      disc(new ImageControl(panel)), caption(new QLabel(panel)),
      random(static_cast<std::mt19937::result_type>(clock.TickCountMs())) {
    setObjectName(kind == ChainCheckKind::Light ? QStringLiteral("LightCheckWindow")
                                                : QStringLiteral("MicrophoneCheckWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(area);
    panel->setGeometry(rect());
    panel->setAutoFillBackground(true);
    QPalette black = panel->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(black);
    disc->SetPicture(DrawStimulusImages(DiscColor, {1, 1}, {1, 1}).CircleBitmap);
    disc->SetStretch(true);
    disc->setGeometry(discPlace);
    // The panel ignores mouse events, so a press on it passes up to this window. The disc and the
    // caption let presses through, so that a click on either gets its stamp too.
    disc->setAttribute(Qt::WA_TransparentForMouseEvents);
    disc->hide();
    caption->setText(QString::fromUtf8(PlanOf(kind).Instructions.data(),
                                       static_cast<qsizetype>(PlanOf(kind).Instructions.size())));
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignCenter);
    // A strip at the top, 20 in from each side and at most 120 high: a 1920 by 1080 window gives
    // 1880 by 120 at (20, 20).
    caption->setGeometry(rect().adjusted(20, 20, -20, 0).intersected(QRect(0, 20, width(), 120)));
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    timing = std::make_unique<PreciseTiming>(
        clock,
        StimulusSurface{
            .RenderStimulusFrame =
                [this](QPoint& nativeTopLeft) {
                    return RenderStimulusFrame(*panel, *disc, nativeTopLeft);
                },
            .ShowStimulusNow =
                [this] {
                    disc->setVisible(true);
                    disc->repaint();
                },
            .RepaintStimulusArea = [this] { panel->update(disc->geometry()); },
            .NativeWindow = [this] { return static_cast<std::uint32_t>(winId()); },
            .TopLevelWindow = [this] { return windowHandle(); },
            .Presented =
                [this](const PresentationReport& report) {
                    recorded.push_back(report.Onset);
                    QTimer::singleShot(PlanOf(this->kind).DiscShown, Qt::PreciseTimer, this,
                                       [this] {
                                           timing->Presenter().CancelStimulus();
                                           disc->hide();
                                           panel->update(disc->geometry());
                                       });
                },
        },
        this);
}

// Defined here, where PreciseTiming is complete: the header only declares it, and unique_ptr needs
// the whole type to delete it.
SensorCheckWindow::~SensorCheckWindow() = default;

void SensorCheckWindow::Begin() {
    // Shown first, as windowHandle() has no native window to give before that.
    show();
    timing->AttachWindow(windowHandle());
    // After a failure the window stays up with the reason; recording stays false, so no click is
    // stamped, and Escape closes it.
    if (const std::optional<std::string> failure = capture->Start()) {
        caption->setText(QString::fromStdString(RecordingFailedText(*failure)));
        return;
    }
    recording = true;
    QTimer::singleShot(PlanOf(kind).Quiet, Qt::PreciseTimer, this, &SensorCheckWindow::StartEvents);
}

void SensorCheckWindow::StartEvents() {
    if (kind == ChainCheckKind::Light) {
        caption->hide();
        gaps = FlashGaps(PlanOf(kind), random);
        FlashNext();
    }
}

void SensorCheckWindow::FlashNext() {
    if (gaps.empty()) {
        QTimer::singleShot(PlanOf(kind).Tail, Qt::PreciseTimer, this, &SensorCheckWindow::Finish);
        return;
    }
    // The waits are taken from the back. Each after the first starts once the flash before it has
    // been asked for, and an empty list leads to the tail.
    const std::chrono::milliseconds wait = gaps.back();
    gaps.pop_back();
    QTimer::singleShot(wait, Qt::PreciseTimer, this, [this] {
        timing->Presenter().PresentStimulusAt(clock.Now());
        FlashNext();
    });
}

void SensorCheckWindow::Stamp() {
    const std::optional<ResponseStamp> stamp = timing->TakeInputStamp();
    recorded.push_back(stamp ? stamp->Moment : clock.Now());
    // Presses and releases both count, so 20 events would be ten clicks. One more during the tail
    // is recorded too and sets another timer; the first Finish clears recording and the later one
    // returns.
    if (std::ssize(recorded) >= PlanOf(kind).Events) {
        QTimer::singleShot(PlanOf(kind).Tail, Qt::PreciseTimer, this, &SensorCheckWindow::Finish);
    }
}

void SensorCheckWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (kind == ChainCheckKind::Click && recording) {
        Stamp();
    }
}

void SensorCheckWindow::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (kind == ChainCheckKind::Click && recording) {
        Stamp();
    }
}

void SensorCheckWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        recording = false;
        capture->Stop();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SensorCheckWindow::Finish() {
    if (!recording) {
        return;
    }
    recording = false;
    const AudioRecording taken = capture->Stop();
    // The quiet stretch less a tail's length: 800 ms of quiet and a tail of 300 ms at 48000 frames
    // a second would give 0.5 * 48000 = 24000 frames.
    const auto quietFrames = static_cast<std::int64_t>(
        std::chrono::duration<double>(PlanOf(kind).Quiet - PlanOf(kind).Tail).count() *
        taken.Path.SampleRate);
    const ChainAnalysis analysis = AnalyseChain(kind, taken, quietFrames, recorded);
    WriteSensedOnsets(analysis);
    // This window stays on top and could cover the report, so it goes first. Closing only
    // schedules the deletion, so owner can still be read below.
    close();
    OpenSensorReport(analysis, owner);
}

} // namespace kelvora
