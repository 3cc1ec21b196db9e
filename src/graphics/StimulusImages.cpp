/*
 * Builds each picture from a transparent image with shapes drawn over it, so what the shapes leave
 * uncovered stays see-through.
 */
#include "graphics/StimulusImages.h"

#include <QColor>

#include "graphics/ShapeDrawing.h"

namespace kelvora {

namespace {

QImage CapsuleImage(QSize size) {
    // Width must not exceed height: at 60 by 40 the lower disc would start at row -20.
    QImage image = NewTransparentImage(size.width(), size.height());
    DrawCapsule(image, size.width(), size.height());
    return image;
}

} // namespace

StimulusImages DrawStimulusImages(std::int32_t stimulusColor, QSize buttonSize,
                                  QSize pressedButtonSize) {
    StimulusImages images;
    images.CircleBitmap = NewTransparentImage(CircleDiameter, CircleDiameter);
    // RedrawCircle takes the disc's size from the image, so the bitmap needs its dimensions first.
    RedrawCircle(images.CircleBitmap, stimulusColor);
    images.FixationPointBitmap = NewTransparentImage(FixationPointDiameter, FixationPointDiameter);
    DrawDisc(images.FixationPointBitmap, QColor(Qt::white), 0, 0, FixationPointDiameter,
             FixationPointDiameter);
    images.ButtonBitmap = CapsuleImage(buttonSize);
    images.PressedButtonBitmap = CapsuleImage(pressedButtonSize);
    return images;
}

} // namespace kelvora
