#pragma once

#include <QImage>
#include <QPoint>

class QWidget;

namespace kelvora {

// What the panel shows under the circle once the hidden circle is made visible: the panel's
// background and its children in their stacking order, in device pixels. nativeTopLeft gets where
// the picture goes in the native window.
QImage RenderStimulusFrame(QWidget& panel, QWidget& circle, QPoint& nativeTopLeft);

} // namespace kelvora
