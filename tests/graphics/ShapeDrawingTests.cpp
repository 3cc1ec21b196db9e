/*
 * Checks the conversion between integer colours and QColor, and the drawing of circles and discs
 * on transparent images. The circle tests compare whole images, so a single differing rim pixel
 * fails them.
 */
#include <cstdint>
#include <vector>

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include "graphics/ShapeDrawing.h"
#include "graphics/StimulusImages.h"
#include "graphics/ToolkitColor.h"

namespace kelvora {
namespace {

// Red is the lowest byte: 0x0080FF gives red 255, green 128, blue 0. Each row is converted in both
// directions.
TEST(ToolkitColor, ChannelsFromTheValue) {
    struct Row {
        std::int32_t value;
        QColor color;
    };
    const std::vector<Row> rows = {
        {0, QColor(0, 0, 0)},
        {255, QColor(255, 0, 0)},
        {0x0080FF, QColor(255, 128, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0xFFFFFF, QColor(255, 255, 255)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ColorFromToolkit(row.value), row.color) << row.value;
        EXPECT_EQ(ToolkitFromColor(row.color), row.value) << row.value;
    }
}

TEST(ToolkitColor, BitsAboveRgbIgnored) {
    // The top byte is dropped, not taken as alpha: QColor's comparison includes alpha, and the
    // expected red is opaque.
    EXPECT_EQ(ColorFromToolkit(static_cast<std::int32_t>(0x800000FFu)), QColor(255, 0, 0));
}

TEST(ShapeDrawing, NewImageFullyTransparentBlack) {
    const QImage image = NewTransparentImage(7, 5);
    // The loops take their bounds from the image, so without this an empty image would pass
    // unchecked.
    ASSERT_EQ(image.size(), QSize(7, 5));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            EXPECT_EQ(image.pixel(x, y), 0u) << x << "," << y;
        }
    }
}

// The circle a fresh start in the given colour draws.
QImage FreshCircle(std::int32_t color) {
    QImage image = NewTransparentImage(CircleDiameter, CircleDiameter);
    RedrawCircle(image, color);
    return image;
}

// A redraw must first clear what was there. Rim pixels are partly transparent, and painting one of
// alpha 128 over itself would raise it to about 192.
TEST(ShapeDrawing, RedrawnCircleEqualsFreshDrawing) {
    const std::vector<std::vector<std::int32_t>> sequences = {
        {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000},
        // The same colour again and again would thicken the rim if drawn over.
        {0x0080FF, 0x0080FF, 0x0080FF, 0x0080FF},
        {0xFFFFFF, 0x000000},
    };
    for (const auto& colors : sequences) {
        QImage circle = FreshCircle(colors.front());
        // Starts with the first colour again, so even that one is drawn over itself.
        for (const std::int32_t color : colors) {
            RedrawCircle(circle, color);
        }
        EXPECT_TRUE(circle == FreshCircle(colors.back())) << "ending in " << colors.back();
    }
}

TEST(ShapeDrawing, DiscCompositesOverExistingPixels) {
    QImage image = NewTransparentImage(20, 20);
    image.setPixel(0, 0, qRgba(10, 20, 30, 255));
    DrawDisc(image, QColor(Qt::white), 4, 4, 16, 16);
    EXPECT_EQ(image.pixel(0, 0), qRgba(10, 20, 30, 255)) << "outside the disc untouched";
    EXPECT_EQ(image.pixel(10, 10), qRgba(255, 255, 255, 255));
    // Columns 3 and 4 lie on either side of the disc's left edge at x = 4, which pins the edge to
    // the pixel.
    EXPECT_EQ(qAlpha(image.pixel(3, 10)), 0) << "nothing left of the rectangle";
    EXPECT_GT(qAlpha(image.pixel(4, 10)), 0) << "the rim reaches the rectangle's edge";
}

} // namespace
} // namespace kelvora
