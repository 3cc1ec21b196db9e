#pragma once

#include <cstdint>

#include <QColor>
#include <QImage>

namespace kelvora {

// A w x h image with per-pixel opacity, every pixel fully transparent black.
QImage NewTransparentImage(int width, int height);

// Composites (source over) the anti-aliased disc inscribed in the rectangle from (x1, y1) to
// (x2, y2), in pixel-edge coordinates: pixel (i, j) is the square (i, j)-(i + 1, j + 1).
void DrawDisc(QImage& image, const QColor& color, int x1, int y1, int x2, int y2);

// The white upright capsule that fills a w x h image (w <= h): discs of diameter w at the top
// and bottom, joined by a band of full columns whose sides lie on pixel edges.
void DrawCapsule(QImage& image, int width, int height);

// Replaces the picture with a disc filling the image. The old picture is cleared first: drawn
// over it, the anti-aliased rim would keep a mix of every earlier colour.
void RedrawCircle(QImage& image, std::int32_t toolkitColor);

} // namespace kelvora
