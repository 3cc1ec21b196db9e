/*
 * Both composite shapes go through DrawDisc, whose painter ends with the call, so a later painter
 * can open on the same image; Qt allows one active painter per image.
 */
#include "graphics/ShapeDrawing.h"

#include <QPainter>
#include <QRectF>

#include "graphics/ToolkitColor.h"

namespace kelvora {

QImage NewTransparentImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void DrawDisc(QImage& image, const QColor& color, int x1, int y1, int x2, int y2) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void DrawCapsule(QImage& image, int width, int height) {
    const QColor white(Qt::white);
    DrawDisc(image, white, 0, 0, width, width);
    DrawDisc(image, white, 0, height - width, width, height);
    // For width 5 and height 12 the band covers rows 2 to 9: halving rounds down, so it starts
    // half a pixel above the upper disc's centre.
    const int bandTop = width / 2;
    const int bandBottom = height - width / 2;
    QPainter painter(&image);
    painter.fillRect(QRect(0, bandTop, width, bandBottom - bandTop), white);
}

void RedrawCircle(QImage& image, std::int32_t toolkitColor) {
    image.fill(Qt::transparent);
    DrawDisc(image, ColorFromToolkit(toolkitColor), 0, 0, image.width(), image.height());
}

} // namespace kelvora
