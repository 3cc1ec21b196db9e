#include "app/StimulusFrame.h"

#include <QPainter>
#include <QWidget>

namespace kelvora {

QImage RenderStimulusFrame(QWidget& panel, QWidget& circle, QPoint& nativeTopLeft) {
    const QRect area = circle.geometry();
    const qreal ratio = panel.devicePixelRatioF();
    QImage frame(area.size() * ratio, QImage::Format_RGB32);
    frame.setDevicePixelRatio(ratio);
    QPainter painter(&frame);
    panel.render(&painter, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
    for (QWidget* child : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if ((child == &circle || !child->isHidden()) && child->geometry().intersects(area)) {
            // Without their window background, as the screen paints them: the fixation point's
            // corners show the disc, not a square of the panel's black.
            child->render(&painter, child->pos() - area.topLeft(), QRegion(),
                          QWidget::DrawChildren);
        }
    }
    painter.end();
    const QPoint topLeft = panel.mapTo(panel.window(), area.topLeft());
    nativeTopLeft = QPoint(qRound(topLeft.x() * ratio), qRound(topLeft.y() * ratio));
    return frame;
}

} // namespace kelvora
