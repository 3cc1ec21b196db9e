/*
 * Draws the stimulus pictures once and examines them pixel by pixel. A table names a region of a
 * picture and what its pixels must look like; one parameterised test walks the region and applies
 * that expectation. Part of the table is generated from the picture sizes, the rest is worked out
 * by hand from the shapes. Sizes and pixel format are checked separately.
 */
#include <ostream>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

#include "graphics/StimulusImages.h"

namespace kelvora {
namespace {

constexpr std::int32_t StimulusColor = 0x0080FF; // orange: red 255, green 128, blue 0
const QSize ButtonSize(66, 120);
const QSize PressedButtonSize(86, 156);

enum class Picture { Circle, FixationPoint, Button, PressedButton };

// The first three are judged at each pixel, the last for the region as a whole after the walk.
enum class Expect {
    Transparent, // every pixel fully transparent
    Opaque,      // every pixel the picture's colour at full opacity
    NeverOpaque, // no pixel at full opacity
    SomeCovered, // at least one pixel not fully transparent
};

struct PixelCase {
    std::string name;
    Picture picture;
    QRect region;
    Expect expect;
};

// GoogleTest prints the parameter through this operator, so a failure shows the case name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const PixelCase& c) {
    return out << c.name;
}

const StimulusImages& Images() {
    // Drawn at the first call and shared by the tests from then on; it is const because a change
    // made by one test would reach the others.
    static const StimulusImages images =
        DrawStimulusImages(StimulusColor, ButtonSize, PressedButtonSize);
    return images;
}

const QImage& ImageOf(Picture picture) {
    switch (picture) {
    case Picture::Circle:
        return Images().CircleBitmap;
    case Picture::FixationPoint:
        return Images().FixationPointBitmap;
    case Picture::Button:
        return Images().ButtonBitmap;
    case Picture::PressedButton:
        return Images().PressedButtonBitmap;
    }
    // Reached just for a value outside the enumeration, as the four cases above return.
    return Images().CircleBitmap;
}

// The circle alone takes the stimulus colour; the fixation point and both buttons are white.
QRgb ColorOf(Picture picture) {
    return picture == Picture::Circle ? qRgb(255, 128, 0) : qRgb(255, 255, 255);
}

class StimulusPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(StimulusPixels, RegionMeetsExpectation) {
    const PixelCase& c = GetParam();
    const QImage& image = ImageOf(c.picture);
    // Reading a pixel outside the image gives no meaningful value, so a wrong region stops the
    // test here.
    ASSERT_TRUE(image.rect().contains(c.region)) << "region outside the picture";
    bool anyCovered = false;
    // QRect's bottom() and right() are the last row and column inside, hence <=: QRect(0, 34, 1,
    // 52) covers rows 34 to 85.
    for (int y = c.region.top(); y <= c.region.bottom(); ++y) {
        for (int x = c.region.left(); x <= c.region.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            anyCovered = anyCovered || qAlpha(pixel) > 0;
            switch (c.expect) {
            case Expect::Transparent:
                EXPECT_EQ(qAlpha(pixel), 0) << "at " << x << "," << y;
                break;
            case Expect::Opaque:
                // Exact equality works because at alpha 255 premultiplied channels equal the plain
                // ones.
                EXPECT_EQ(pixel, qRgba(qRed(ColorOf(c.picture)), qGreen(ColorOf(c.picture)),
                                       qBlue(ColorOf(c.picture)), 255))
                    << "at " << x << "," << y;
                break;
            case Expect::NeverOpaque:
                EXPECT_LT(qAlpha(pixel), 255) << "at " << x << "," << y;
                break;
            case Expect::SomeCovered:
                break;
            }
        }
    }
    // One covered pixel is enough: a curve may touch an edge in a few pixels, at any opacity.
    if (c.expect == Expect::SomeCovered) {
        EXPECT_TRUE(anyCovered);
    }
}

// Every picture: transparent corners, and a shape that reaches all four edges.
std::vector<PixelCase> CornersAndEdges(const std::string& prefix, Picture picture, QSize size) {
    // The last column and row are w - 1 and h - 1, so for the 66 by 120 button the right edge is
    // column 65 and the bottom edge row 119.
    const int w = size.width();
    const int h = size.height();
    return {
        {prefix + "TopLeftCorner", picture, QRect(0, 0, 1, 1), Expect::Transparent},
        {prefix + "TopRightCorner", picture, QRect(w - 1, 0, 1, 1), Expect::Transparent},
        {prefix + "BottomLeftCorner", picture, QRect(0, h - 1, 1, 1), Expect::Transparent},
        {prefix + "BottomRightCorner", picture, QRect(w - 1, h - 1, 1, 1), Expect::Transparent},
        {prefix + "TouchesTop", picture, QRect(0, 0, w, 1), Expect::SomeCovered},
        {prefix + "TouchesBottom", picture, QRect(0, h - 1, w, 1), Expect::SomeCovered},
        {prefix + "TouchesLeft", picture, QRect(0, 0, 1, h), Expect::SomeCovered},
        {prefix + "TouchesRight", picture, QRect(w - 1, 0, 1, h), Expect::SomeCovered},
    };
}

// The hand-written regions follow from the sizes. A 200-pixel circle has its centre between pixels
// 99 and 100, hence the 2 by 2 block there. The button's caps have radius 33, half its width, so
// its straight sides span rows 33 to 86; rows 34 to 85 are tested, one row clear of each cap. The
// pressed button has radius 43, sides in rows 43 to 112 and tested rows 44 to 111.
std::vector<PixelCase> AllPixelCases() {
    std::vector<PixelCase> cases = {
        {"CircleCentre", Picture::Circle, QRect(99, 99, 2, 2), Expect::Opaque},
        {"FixationPointCentre", Picture::FixationPoint, QRect(4, 4, 2, 2), Expect::Opaque},
        // The band's straight sides lie on pixel edges.
        {"ButtonLeftColumn", Picture::Button, QRect(0, 34, 1, 52), Expect::Opaque},
        {"ButtonRightColumn", Picture::Button, QRect(65, 34, 1, 52), Expect::Opaque},
        {"PressedLeftColumn", Picture::PressedButton, QRect(0, 44, 1, 68), Expect::Opaque},
        {"PressedRightColumn", Picture::PressedButton, QRect(85, 44, 1, 68), Expect::Opaque},
        // The caps (radius 33) reach into the first and last rows only where
        // |x - 33| < sqrt(33^2 - 32^2), about 8.06: in columns 24 to 41.
        {"ButtonTopRowNeverOpaque", Picture::Button, QRect(0, 0, 66, 1), Expect::NeverOpaque},
        {"ButtonTopRowLeftClear", Picture::Button, QRect(0, 0, 24, 1), Expect::Transparent},
        {"ButtonTopRowRightClear", Picture::Button, QRect(42, 0, 24, 1), Expect::Transparent},
        {"ButtonTopRowMiddle", Picture::Button, QRect(32, 0, 2, 1), Expect::SomeCovered},
        {"ButtonBottomRowNeverOpaque", Picture::Button, QRect(0, 119, 66, 1), Expect::NeverOpaque},
        {"ButtonBottomRowLeftClear", Picture::Button, QRect(0, 119, 24, 1), Expect::Transparent},
        {"ButtonBottomRowRightClear", Picture::Button, QRect(42, 119, 24, 1), Expect::Transparent},
        {"ButtonBottomRowMiddle", Picture::Button, QRect(32, 119, 2, 1), Expect::SomeCovered},
    };
    // Adds eight cases for each of the four pictures. The prefixes keep the names distinct, which
    // GoogleTest requires within a suite.
    for (auto&& more : {CornersAndEdges("Circle", Picture::Circle, QSize(200, 200)),
                        CornersAndEdges("FixationPoint", Picture::FixationPoint, QSize(10, 10)),
                        CornersAndEdges("Button", Picture::Button, ButtonSize),
                        CornersAndEdges("Pressed", Picture::PressedButton, PressedButtonSize)}) {
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, StimulusPixels, ::testing::ValuesIn(AllPixelCases()),
                         [](const auto& info) { return info.param.name; });

// The circle and the fixation point have fixed sizes, while the two buttons take the sizes passed
// in.
TEST(StimulusImages, SizesAndFormat) {
    const StimulusImages& images = Images();
    EXPECT_EQ(images.CircleBitmap.size(), QSize(200, 200));
    EXPECT_EQ(images.FixationPointBitmap.size(), QSize(10, 10));
    EXPECT_EQ(images.ButtonBitmap.size(), ButtonSize);
    EXPECT_EQ(images.PressedButtonBitmap.size(), PressedButtonSize);
    for (const QImage* image : {&images.CircleBitmap, &images.FixationPointBitmap,
                                &images.ButtonBitmap, &images.PressedButtonBitmap}) {
        EXPECT_EQ(image->format(), QImage::Format_ARGB32_Premultiplied);
    }
}

} // namespace
} // namespace kelvora
