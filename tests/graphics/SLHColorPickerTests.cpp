/*
 * Drives the colour picker through its properties, setters and synthetic mouse, key and tooltip
 * events, then reads back the colour, its hue, saturation and luminance, the Changed signal, the
 * hint texts and the rendered pixels. Colours are integers with red in the lowest byte and blue in
 * the third. Mouse and hint tests use a lone picker of fixed size and derive their points from the
 * rectangles it reports. Keyboard and focus tests put it in a window above a line edit, and must
 * wait for that window to become active before they send keys.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/widgets/SLHColorPicker.h"

namespace kelvora {
namespace {

// RGB (204, 102, 0): hue 30, saturation 255 and luminance 102 exactly in the HSL model.
constexpr std::int32_t Brown = 0x0066CC;

// The fixed size gives the square and the strip a stable geometry without showing the widget; the
// tooltip test is the one that calls show.
class SLHColorPickerTest : public ::testing::Test {
protected:
    SLHColorPickerTest() { picker.resize(185, 163); }

    // Maps fractions 0 to 1 onto the square's first to last pixel. Scaling by width - 1 and height
    // - 1 keeps 1.0 on the last pixel inside the square instead of one past it.
    QPoint SquarePoint(double fx, double fy) const {
        const QRect r = picker.SLSquareRect();
        return QPoint(r.left() + static_cast<int>(fx * (r.width() - 1)),
                      r.top() + static_cast<int>(fy * (r.height() - 1)));
    }

    // Stays on the strip's vertical centre line, since hue varies with height alone: 0.0 is the
    // top row (hue 0), 1.0 the bottom row (the last hue).
    QPoint StripPoint(double fy) const {
        const QRect r = picker.HueStripRect();
        return QPoint(r.center().x(), r.top() + static_cast<int>(fy * (r.height() - 1)));
    }

    SLHColorPicker picker;
};

// An undeclared name would read back as an invalid QVariant, giving 0 or an empty string, so the
// comparisons also prove that the properties exist.
TEST_F(SLHColorPickerTest, DesignDefaultsReachableByPropertyName) {
    EXPECT_EQ(picker.property("Luminance").toInt(), 255);
    EXPECT_EQ(picker.property("MaxSaturation").toInt(), 255);
    EXPECT_EQ(picker.property("MaxLuminance").toInt(), 255);
    EXPECT_EQ(picker.property("HPickerHintFormat").toString(), QString("Hue: %h"));
    EXPECT_EQ(picker.property("SLPickerHintFormat").toString(), QString("S: %s L: %l\rHex: %hex"));
    EXPECT_EQ(picker.SelectedColor(), 0xFFFFFF);

    // setProperty returns true just for a declared property, so this rules out a dynamic one
    // created on the fly. Luminance 0 must then turn the default white into black.
    ASSERT_TRUE(picker.setProperty("Luminance", 0));
    EXPECT_EQ(picker.SelectedColor(), 0);
}

TEST_F(SLHColorPickerTest, ReportsBackAssignedColourSilently) {
    struct Row {
        std::int32_t color;
        int hue; // -1: a grey, whose hue is left where it was
    };
    // The order matters, because a grey row expects the hue left by the row before it: 0 follows
    // 0x0080FF and so keeps hue 30. For 0x123456 red is 86, green 52 and blue 18, so the hue is 60
    // * (52 - 18) / (86 - 18) = 30.
    const std::vector<Row> rows = {
        {255, 0},        {0x0080FF, 30}, {0, -1},        {16777215, -1}, {0xFF0000, 240},
        {0x00FF00, 120}, {0x010203, 30}, {0x808080, -1}, {0x123456, 30},
    };
    QSignalSpy changed(&picker, &SLHColorPicker::Changed);
    for (const Row& row : rows) {
        // Must be read before the assignment, or a grey that wrongly reset the hue would be
        // compared with its own result.
        const int hueBefore = picker.Hue();
        picker.SetSelectedColor(row.color);
        EXPECT_EQ(picker.SelectedColor(), row.color) << std::hex << row.color;
        EXPECT_EQ(picker.Hue(), row.hue < 0 ? hueBefore : row.hue) << std::hex << row.color;
    }
    // Assigning from code raises no signal; Changed is expected for mouse and key input.
    EXPECT_EQ(changed.count(), 0);
}

// With both maxima at 100 the markers are rescaled, 255 to 100 and 102 to 102 * 100 / 255 = 40,
// while the colour must come back exactly, not recomputed from the coarser numbers.
TEST_F(SLHColorPickerTest, MarkersFollowScaledMaxima) {
    picker.SetMaxSaturation(100);
    picker.SetMaxLuminance(100);
    picker.SetSelectedColor(Brown);
    EXPECT_EQ(picker.SelectedColor(), Brown);
    EXPECT_EQ(picker.Saturation(), 100);
    EXPECT_EQ(picker.Luminance(), 40);
}

TEST_F(SLHColorPickerTest, ClickInSquarePicksAndSignals) {
    struct Row {
        double fx, fy;
        std::int32_t color;
    };
    // Saturation grows from left to right and luminance falls from top to bottom, so the bottom
    // edge is black whatever the saturation and the top left corner is white. The row with -1 has
    // no exact colour, as it depends on which luminance the middle pixel row maps to.
    const std::vector<Row> rows = {{0.5, 1.0, 0x000000}, {0.0, 0.0, 0xFFFFFF}, {1.0, 0.5, -1}};
    for (const Row& row : rows) {
        picker.SetSelectedColor(Brown);
        // Created after the colour is set and anew for each row, so it counts one click alone;
        // press and release together must give a single signal.
        QSignalSpy changed(&picker, &SLHColorPicker::Changed);
        QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, SquarePoint(row.fx, row.fy));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_NE(picker.SelectedColor(), Brown);
        if (row.color >= 0) {
            EXPECT_EQ(picker.SelectedColor(), row.color);
        } else {
            // Full saturation at about half luminance: near the pure hue, orange for hue 30.
            EXPECT_EQ(picker.Saturation(), 255);
            // At full saturation below half luminance, red is twice the luminance for hue 30: 127
            // gives 254, and the bound of 250 tolerates a luminance down to 125.
            EXPECT_GE(picker.SelectedColor() & 0xFF, 250) << "red channel";
            EXPECT_EQ(picker.SelectedColor() >> 16, 0) << "blue channel";
        }
    }
}

// Saturation and luminance must survive a hue change, so they are still Brown's 255 and 102 at the
// end.
TEST_F(SLHColorPickerTest, ClickAndDragInHueStrip) {
    picker.SetSelectedColor(Brown);
    QSignalSpy changed(&picker, &SLHColorPicker::Changed);
    QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, StripPoint(0.0));
    EXPECT_EQ(picker.Hue(), 0);
    // Dragging on past the strip's end stops at its last hue.
    QTest::mouseMove(&picker, StripPoint(1.0) + QPoint(0, 40));
    QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, StripPoint(1.0) + QPoint(0, 40));
    EXPECT_EQ(picker.Hue(), SLHColorPicker::MaxHue);
    // The press gives one signal; the move and the release, both at the same point below the
    // strip, give one more between them.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(picker.Saturation(), 255);
    EXPECT_EQ(picker.Luminance(), 102);
}

TEST_F(SLHColorPickerTest, HintsFilledFromSelection) {
    picker.SetSelectedColor(Brown);
    // The hint describes the selection, not the spot under the mouse: the middle of the strip is
    // far from hue 30.
    EXPECT_EQ(picker.HintAt(StripPoint(0.5)), QString("Hue: 30"));
    // The carriage return in the format comes out as a newline, and the hex digits are in red,
    // green, blue order, so the value 0x0066CC reads CC6600.
    EXPECT_EQ(picker.HintAt(SquarePoint(0.5, 0.5)), QString("S: 255 L: 102\nHex: CC6600"));
    // The widget's corner belongs to neither the square nor the strip, so it has no hint.
    EXPECT_EQ(picker.HintAt(QPoint(0, 0)), QString());

    // %hex begins with %h, so it has to be matched first; otherwise the hue would replace its
    // start and leave "30ex".
    picker.SetSLPickerHintFormat("%hex/%h/%s/%l");
    EXPECT_EQ(picker.HintAt(SquarePoint(0.5, 0.5)), QString("CC6600/30/255/102"));
}

TEST_F(SLHColorPickerTest, ToolTipEventShowsHint) {
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    picker.SetSelectedColor(0x0080FF);
    const QPoint pos = StripPoint(0.5);
    // Sending the event directly avoids waiting for the hover delay.
    QHelpEvent help(QEvent::ToolTip, pos, picker.mapToGlobal(pos));
    QApplication::sendEvent(&picker, &help);
    EXPECT_EQ(QToolTip::text(), QString("Hue: 30"));
    // The tooltip is shared by the whole application, so it is hidden before another test can see
    // it.
    QToolTip::hideText();
}

// The picker followed by a line edit in one window, the picker focused by Tab.
class SLHColorPickerKeys : public ::testing::Test {
protected:
    // Adding the widgets to the window's layout makes them its children, so the window deletes
    // them and the fixture must not. Activation is asynchronous, which is why the tests wait for
    // it before relying on the focus.
    SLHColorPickerKeys() : picker(new SLHColorPicker), edit(new QLineEdit) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(picker);
        layout->addWidget(edit);
        picker->setFixedSize(185, 163);
        window.show();
        window.activateWindow();
        picker->setFocus(Qt::TabFocusReason);
        picker->SetSelectedColor(Brown);
    }

    QWidget window;
    SLHColorPicker* picker;
    QLineEdit* edit;
};

// Arrows act on the part that has the focus. In the square, Down lowers luminance by 1 (102 to
// 101) and Shift with Left lowers saturation by 10 (255 to 245); in the strip, Down raises the hue
// by 1.
TEST_F(SLHColorPickerKeys, ArrowsMoveMarkerOfFocusedPart) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(picker->hasFocus());
    QSignalSpy changed(picker, &SLHColorPicker::Changed);

    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(picker->Luminance(), 101);
    EXPECT_NE(picker->SelectedColor(), Brown);
    QTest::keyClick(picker, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(picker->Saturation(), 245);

    QTest::keyClick(picker, Qt::Key_Tab);
    ASSERT_TRUE(picker->hasFocus()) << "Tab goes from the square to the strip first";
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(picker->Hue(), 31);
    // Three arrow presses, three signals: the Tab between them changes no colour.
    EXPECT_EQ(changed.count(), 3);

    QTest::keyClick(picker, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus()) << "Tab leaves the picker after the strip";
}

// Pixels that differ between two renderings of the picker of the same size.
std::vector<QPoint> ChangedPixels(const QImage& a, const QImage& b) {
    std::vector<QPoint> changed;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                changed.emplace_back(x, y);
            }
        }
    }
    return changed;
}

// Renders the picker with the square focused, the strip focused and neither, so that the
// differences from the last image are the focus frame alone.
TEST_F(SLHColorPickerKeys, FocusFrameSurroundsTheFocusedPartOnlyWhileFocused) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(picker->hasFocus());
    const auto render = [this] {
        return picker->grab().toImage();
    };
    const QImage squareFocused = render();
    QTest::keyClick(picker, Qt::Key_Tab);
    ASSERT_TRUE(picker->hasFocus());
    const QImage stripFocused = render();
    QTest::keyClick(picker, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    const QImage unfocused = render();

    const QRect square = picker->SLSquareRect();
    const QRect strip = picker->HueStripRect();
    const struct {
        const char* name;
        const QImage& focused;
        QRect part;
    } cases[] = {{"square", squareFocused, square}, {"strip", stripFocused, strip}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A ring one pixel thick just outside a part of w by h has 2 * (w + h) + 4 pixels, enough
        // for the bound below; a one-pixel frame with gaps or a missing side would fall short.
        const std::vector<QPoint> frame = ChangedPixels(c.focused, unfocused);
        // A closed ring: at least the whole perimeter of the part, once around.
        EXPECT_GE(frame.size(), static_cast<std::size_t>(2 * (c.part.width() + c.part.height())));
        // The frame may reach at most 3 pixels out from its part.
        const QRect ring = c.part.adjusted(-3, -3, 3, 3);
        // The assertion ends the test at the first stray pixel, so a misplaced frame does not
        // produce a failure for each of its pixels.
        for (const QPoint& p : frame) {
            ASSERT_TRUE(ring.contains(p) && !c.part.contains(p) && !square.contains(p) &&
                        !strip.contains(p))
                << "the frame covers the colours or strays from its part at " << p.x() << ","
                << p.y();
        }
    }

    // Focus arriving by Tab starts at the square again, although the strip was the part focused
    // last.
    picker->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(render(), squareFocused) << "the frame comes back with the focus";
}

// White is already at the top luminance, so Up has nowhere to go and must not report a change.
TEST_F(SLHColorPickerKeys, ArrowAtLimitChangesNothing) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    picker->SetSelectedColor(0xFFFFFF);
    QSignalSpy changed(picker, &SLHColorPicker::Changed);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(picker->SelectedColor(), 0xFFFFFF);
}

} // namespace
} // namespace kelvora
