/*
 * Reads pixels and visibility flags back from the main window to check what the experiment screen
 * shows. One test holds a press until the stimulus appears and compares a grab of the panel with
 * the disc's expected geometry; another compares a frame rendered in advance with a later grab of
 * the same area. The last runs once per check box, clicks it both ways and looks at the controls
 * it governs.
 */
#include <cmath>
#include <ostream>
#include <vector>

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QTest>

#include "MainFormFixture.h"
#include "app/StimulusFrame.h"

namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Red(255, 0, 0);

} // namespace

// A red stimulus on the 642 x 456 window, without instructions, photographed while it shows.
TEST_F(MainFormTest, StimulusShowsAsDiscWithFixationPointOnBlack) {
    CreateForm(QStringLiteral("stimulus_color=255\nshow_instructions=0\n"
                              "delay_for_stimulus_showup_start=1\n"
                              "delay_for_stimulus_showup_end=2\n"));
    ShowAtDesignSize();
    QWidget* panel = Control("BackgroundBlackPanel");
    const QPoint empty(panel->width() - 5, panel->height() - 5);
    // The button stays down until the picture is taken; the point is in the panel's bottom right
    // corner, clear of the disc.
    Press(panel, Qt::LeftButton, empty);
    // Qt Test's own checks only return from a failing GoogleTest test.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Control("CircleImage")->isVisible(); }));
    const QImage screen = panel->grab().toImage();
    Release(panel, Qt::LeftButton, empty);

    // The layout centres on the window's size, not the panel's.
    const QRect disc((642 - 200) / 2, (456 - 200) / 2, 200, 200);
    const QRect fixation((642 - 10) / 2, (456 - 10) / 2, 10, 10);
    // The loops use widget coordinates as pixel coordinates, which needs a grab at scale 1; at
    // scale 2 it would be twice as wide and high.
    ASSERT_EQ(screen.size(), panel->size());
    EXPECT_EQ(Control("CircleImage")->geometry(), disc);
    EXPECT_EQ(Control("FixationPointImage")->geometry(), fixation);

    // QRectF gives the true centre (321, 228), where QRect::center() would round to (320, 227).
    const QPointF centre = QRectF(disc).center();
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QPointF middle(x + 0.5, y + 0.5);
            const double distance = std::hypot(middle.x() - centre.x(), middle.y() - centre.y());
            const QColor shown = screen.pixelColor(x, y);
            // The radius is 100 with a pixel of tolerance either way: the edge between 99 and 101
            // is left unchecked, but a pixel outside the 200 x 200 square must be black even
            // there.
            if (!disc.contains(x, y) || distance > 101.0) {
                ASSERT_EQ(shown, Black) << x << ", " << y;
            } else if (distance < 99.0 && !fixation.contains(x, y)) {
                ASSERT_EQ(shown, Red) << x << ", " << y;
            }
        }
    }
    // The fixation point lies on top: white in its middle, the disc colour at its corners.
    const QPoint fixationMiddle = fixation.center();
    // The even-sized square spans x 316 to 325, so its centre rounds down to (320, 227); one pixel
    // further diagonally is the other side of the middle.
    EXPECT_EQ(screen.pixelColor(fixationMiddle), White);
    EXPECT_EQ(screen.pixelColor(fixationMiddle + QPoint(1, 1)), White);
    EXPECT_EQ(screen.pixelColor(fixation.topLeft()), Red);
    EXPECT_EQ(screen.pixelColor(fixation.bottomRight()), Red);
}

// Precise timing hands the display a picture of the disc's area before the widgets repaint it:
// that picture must be what the screen then shows, the fixation point's corners included.
TEST_F(MainFormTest, StimulusFrameIsWhatTheScreenShowsWithTheDisc) {
    CreateForm(QStringLiteral("stimulus_color=255\n"));
    ShowAtDesignSize();
    QWidget* panel = Control("BackgroundBlackPanel");
    QWidget* circle = Control("CircleImage");
    ASSERT_FALSE(circle->isVisible());
    ASSERT_TRUE(Control("FixationPointImage")->isVisible());
    QPoint nativeTopLeft;
    const QImage frame = kelvora::RenderStimulusFrame(*panel, *circle, nativeTopLeft);

    // Shown directly, without a trial, so that the disc is all the test changes after the frame
    // was made.
    circle->setVisible(true);
    // Both pictures need the same pixel format for their colours to compare exactly.
    const QImage shown = panel->grab(circle->geometry()).toImage().convertToFormat(frame.format());
    EXPECT_EQ(nativeTopLeft, panel->mapTo(panel->window(), circle->geometry().topLeft()));
    ASSERT_EQ(frame.size(), shown.size());
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            ASSERT_EQ(frame.pixelColor(x, y), shown.pixelColor(x, y)) << x << ", " << y;
        }
    }
}

namespace {

struct SwitchRow {
    const char* CheckBox;
    std::vector<const char*> Controls;
    friend std::ostream& operator<<(std::ostream& out, const SwitchRow& row) {
        return out << row.CheckBox;
    }
};

class VisibilitySwitch : public MainFormTest, public ::testing::WithParamInterface<SwitchRow> {};

TEST_P(VisibilitySwitch, ShowsAndHidesItsControlsTogether) {
    CreateForm();
    auto* box = Control<QCheckBox>(GetParam().CheckBox);
    const bool initially = box->isChecked();
    // Two clicks try both directions whatever the default is: a box that starts ticked is
    // unticked, then ticked again.
    for (const bool ticked : {!initially, initially}) {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(box->isChecked(), ticked);
        for (const char* name : GetParam().Controls) {
            // isHidden() reads the control's own flag; isVisible() would also be false while its
            // window or tab page is not showing.
            EXPECT_EQ(Control(name)->isHidden(), !ticked) << name << " ticked " << ticked;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    CheckBoxes, VisibilitySwitch,
    ::testing::Values(SwitchRow{"ShowFixationPointCheckBox", {"FixationPointImage"}},
                      SwitchRow{"ShowInstructionsCheckBox", {"InstructionsLabel"}},
                      SwitchRow{"ShowVirtualMouseButtonsCheckBox",
                                {"LeftButtonRoundImage", "RightButtonRoundImage"}}));

} // namespace
