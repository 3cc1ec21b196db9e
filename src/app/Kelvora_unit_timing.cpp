// Precise timing of TMainForm: the experiment screen as a presenter sees it.
#include "app/Kelvora_unit.h"

#include <QPainter>
#include <QWindow>

#include "platform/PreciseTiming.h"
#include "platform/StimulusSurface.h"
#include "timing/PreciseTimingStatus.h"

// The first tick builds the precise timing object, and unticking keeps it: only the engine's
// presenter is taken away, so a later tick uses the same object again.
void TMainForm::PreciseTimingCheckBoxChange() {
    const bool on = PreciseTimingCheckBox->isChecked();
    if (on && !preciseTiming) {
        preciseTiming =
            std::make_unique<kelvora::PreciseTiming>(clock, ExperimentScreenSurface(), this);
        AttachPreciseTiming();
    }
    // The dereference relies on the block above, which has built the object whenever the box is
    // on.
    engine->SetPresenter(on ? &preciseTiming->Presenter() : nullptr);
    const kelvora::PreciseTimingParts parts =
        preciseTiming ? preciseTiming->Parts() : kelvora::PreciseTimingParts{};
    PreciseTimingStatusLabel->setText(
        QString::fromStdString(kelvora::PreciseTimingStatusText(on, parts)));
}

// Needs both the object and a visible form, so ticking the box while the form is hidden leaves the
// window unattached until a later call.
void TMainForm::AttachPreciseTiming() {
    if (preciseTiming && isVisible()) {
        preciseTiming->AttachWindow(windowHandle());
    }
}

void TMainForm::ExperimentScreenLaidOut() {
    if (preciseTiming) {
        preciseTiming->SurfaceChanged();
    }
}

std::optional<std::chrono::nanoseconds> TMainForm::TakeInputStamp() {
    return preciseTiming ? preciseTiming->TakeInputStamp() : std::nullopt;
}

// The callbacks capture the form itself, so they must not be called once it is gone.
kelvora::StimulusSurface TMainForm::ExperimentScreenSurface() {
    return {
        .RenderStimulusFrame =
            [this](QPoint& nativeTopLeft) { return RenderStimulusFrame(nativeTopLeft); },
        .ShowStimulusNow =
            [this] {
                CircleImage->setVisible(true);
                // repaint() paints before it returns, where update() would wait for the event
                // loop. It does nothing on a hidden widget, so the circle is made visible first.
                CircleImage->repaint();
            },
        .RepaintStimulusArea = [this] { BackgroundBlackPanel->update(CircleImage->geometry()); },
        .NativeWindow = [this] { return static_cast<std::uint32_t>(winId()); },
        .Presented = [this](std::chrono::nanoseconds onset) { engine->StimulusPresented(onset); },
    };
}

// The panel's children in their stacking order, the hidden circle among them, over the panel's
// background: what the screen shows once the circle is made visible.
QImage TMainForm::RenderStimulusFrame(QPoint& nativeTopLeft) {
    const QRect area = CircleImage->geometry();
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels, 150 by 150 for a circle of 100 by 100 at ratio 1.5,
    // while the ratio set on it lets the painter work in logical ones. Its pixels start
    // uninitialised, so the background is drawn before the children.
    QImage frame(area.size() * ratio, QImage::Format_RGB32);
    frame.setDevicePixelRatio(ratio);
    QPainter painter(&frame);
    BackgroundBlackPanel->render(&painter, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
    for (QWidget* child :
         BackgroundBlackPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if ((child == CircleImage || !child->isHidden()) && child->geometry().intersects(area)) {
            // Positions shift from the panel to the frame: a child at (120, 80) over an area
            // starting at (100, 50) is drawn at (20, 30).
            child->render(&painter, child->pos() - area.topLeft());
        }
    }
    painter.end();
    const QPoint topLeft = BackgroundBlackPanel->mapTo(this, area.topLeft());
    // The corner is measured from the form's own top left and rounded to whole device pixels:
    // (101, 33) at ratio 1.5 gives (152, 50).
    nativeTopLeft = QPoint(qRound(topLeft.x() * ratio), qRound(topLeft.y() * ratio));
    return frame;
}
