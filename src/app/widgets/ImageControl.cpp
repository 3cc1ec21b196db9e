/*
 * Paints a stored picture and turns mouse events into signals. The setters store new state and
 * queue a repaint, in which paintEvent() reads it.
 */
#include "app/widgets/ImageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelvora {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {}

void ImageControl::SetPicture(const QImage& image) {
    // QImage shares its pixels until one side writes, so this is a copy without the cost.
    picture = image;
    update();
}

void ImageControl::SetStretch(bool on) {
    if (stretch == on) {
        return;
    }
    stretch = on;
    update();
}

void ImageControl::paintEvent(QPaintEvent* /*event*/) {
    if (picture.isNull()) {
        return;
    }
    QPainter painter(this);
    // At equal sizes the unscaled branch gives the same picture without the cost of smoothing.
    if (stretch && picture.size() != size()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture);
    } else {
        painter.drawImage(0, 0, picture);
    }
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit MouseDown(event->button(), event->modifiers(), event->position());
}

void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click therefore emits MouseDown twice, once for each press, so presses and releases
    // stay paired.
    mousePressEvent(event);
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit MouseUp(event->button(), event->modifiers(), event->position());
}

} // namespace kelvora
