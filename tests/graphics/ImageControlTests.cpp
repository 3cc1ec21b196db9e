/*
 * Checks an image control by its pixels and its signals. The fixture lays a red disc over a black
 * parent, so a grabbed pixel tells whether the picture covers that point, and signal spies record
 * what simulated mouse events make the control emit.
 */
#include <vector>

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/widgets/ImageControl.h"
#include "graphics/ShapeDrawing.h"

namespace kelvora {
namespace {

constexpr int PictureSize = 20;
const QColor Red(255, 0, 0);

// An image control at (10, 10) on a black parent, showing a red disc that fills its picture.
class ImageControlTest : public ::testing::Test {
protected:
    ImageControlTest() : control(&parent) {
        QPalette black;
        black.setColor(QPalette::Window, Qt::black);
        parent.setPalette(black);
        parent.setAutoFillBackground(true);
        parent.resize(100, 100);
        picture = NewTransparentImage(PictureSize, PictureSize);
        DrawDisc(picture, Red, 0, 0, PictureSize, PictureSize);
        control.setGeometry(10, 10, PictureSize, PictureSize);
        control.SetPicture(picture);
    }

    // The control's pixel at a point of its own, as shown over the parent.
    QColor ShownAt(QPoint pos) {
        // grab() renders the parent with its children even when it was never shown. The mapped
        // point serves directly as a pixel position, which fits a device pixel ratio of 1.
        const QImage shown = parent.grab().toImage();
        return shown.pixelColor(control.mapToParent(pos));
    }

    // Must stay declared before control. Members are destroyed in reverse, so control leaves its
    // parent first; the other way round, the parent would delete a child that is not on the heap.
    QWidget parent;
    ImageControl control;
    QImage picture;
};

TEST_F(ImageControlTest, PaintsByOpacityOverParent) {
    // The corners of the picture lie outside the disc and are transparent, so the parent's black
    // shows through.
    EXPECT_EQ(ShownAt(QPoint(0, 0)), QColor(Qt::black));
    EXPECT_EQ(ShownAt(QPoint(PictureSize - 1, PictureSize - 1)), QColor(Qt::black));
    EXPECT_EQ(ShownAt(QPoint(PictureSize / 2, PictureSize / 2)), Red);
}

TEST_F(ImageControlTest, StretchDecidesWhetherPictureFillsControl) {
    struct Row {
        bool stretch;
        QColor beyondPicture; // at (30, 30), outside the unscaled picture
    };
    control.resize(2 * PictureSize, 2 * PictureSize);
    for (const Row& row : std::vector<Row>{{true, Red}, {false, QColor(Qt::black)}}) {
        control.SetStretch(row.stretch);
        // The picture covers 0 to 19, so (20, 20) is just beyond it unscaled; stretched to 40 x
        // 40, the same point is the middle of the disc.
        EXPECT_EQ(ShownAt(QPoint(PictureSize, PictureSize)), row.beyondPicture)
            << "stretch " << row.stretch;
    }
}

TEST_F(ImageControlTest, KeepsItsOwnCopy) {
    // fill() detaches this QImage from shared data, so a control holding its own QImage still
    // shows red, while one that only referred to this member would show black.
    picture.fill(Qt::transparent);
    EXPECT_EQ(ShownAt(QPoint(PictureSize / 2, PictureSize / 2)), Red);
}

class ImageControlButtons : public ImageControlTest,
                            public ::testing::WithParamInterface<Qt::MouseButton> {};

TEST_P(ImageControlButtons, PressAndReleaseCarryRealButton) {
    const Qt::MouseButton button = GetParam();
    QSignalSpy down(&control, &ImageControl::MouseDown);
    QSignalSpy up(&control, &ImageControl::MouseUp);
    const QPoint pos(5, 7);

    QTest::mousePress(&control, button, Qt::ShiftModifier, pos);
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(up.count(), 0);
    // The spy stores the arguments in signal order: button, modifiers, then the position in the
    // control's own coordinates.
    EXPECT_EQ(down.at(0).at(0).value<Qt::MouseButton>(), button);
    EXPECT_EQ(down.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(down.at(0).at(2).toPointF(), QPointF(pos));

    QTest::mouseRelease(&control, button, Qt::NoModifier, pos);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(up.at(0).at(0).value<Qt::MouseButton>(), button);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ImageControlButtons,
                         ::testing::Values(Qt::LeftButton, Qt::RightButton, Qt::MiddleButton));

TEST_F(ImageControlTest, QuickSecondPressCountsAsPress) {
    // windowHandle() below is null until the widget has a native window, which showing it creates.
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy down(&control, &ImageControl::MouseDown);
    QSignalSpy up(&control, &ImageControl::MouseUp);

    // Through the window, as the platform delivers it: the second press becomes a double click.
    QTest::mouseDClick(parent.windowHandle(), Qt::RightButton, Qt::NoModifier,
                       control.mapToParent(QPoint(5, 5)));

    // mouseDClick sends press, release, press, release. Qt hands a widget the second press as a
    // double click event, and it must still be reported as MouseDown.
    EXPECT_EQ(down.count(), 2);
    EXPECT_EQ(up.count(), 2);
    for (const auto& args : down) {
        EXPECT_EQ(args.at(0).value<Qt::MouseButton>(), Qt::RightButton);
    }
}

} // namespace
} // namespace kelvora
