/*
 * Checks which mouse presses reach the trial engine, and as which button. Tables of controls and
 * buttons feed parameterised tests that press through the window and compare a snapshot of the
 * engine with the state expected for that press. On the experiment page the real button counts, on
 * the other pages no press may get through, and the virtual buttons send their own button while
 * shown but leave the press to the panel while hidden. Most cases first take a stimulus time,
 * because only then does a right press leave a mark on the engine.
 */
#include <ostream>
#include <vector>

#include <QCheckBox>
#include <QRect>

#include "MainFormFixture.h"
#include "MouseButtonName.h"
#include "app/widgets/ImageControl.h"

namespace {

// What the engine makes of a press once a stimulus time was taken: a left press starts a trial,
// a right press records the measurement, any other button changes nothing.
enum class Effect { Nothing, LeftPress, RightPress };

// A snapshot of the engine values that tell the three effects apart. The defaulted comparison
// covers all of them, and the stream operator makes a failed comparison readable.
struct EngineState {
    bool FirstButtonDown;
    bool SecondButtonDone;
    std::int32_t MeasurementNumber;
    friend bool operator==(const EngineState&, const EngineState&) = default;
    friend std::ostream& operator<<(std::ostream& out, const EngineState& state) {
        return out << "{F " << state.FirstButtonDown << ", D " << state.SecondButtonDone << ", n "
                   << state.MeasurementNumber << "}";
    }
};

EngineState StateOf(const kelvora::TrialEngine& engine) {
    return {engine.FirstButtonDown(), engine.SecondButtonDone(), engine.MeasurementNumber()};
}

// Holds for the first trial of a new form. A left press keeps measurement number 1 and marks the
// first button as down; a right press records the measurement, so the number moves on to 2. The
// state for no effect is also that of an engine no press has touched.
EngineState After(Effect effect) {
    switch (effect) {
    case Effect::LeftPress:
        return {true, false, 1};
    case Effect::RightPress:
        return {false, true, 2};
    case Effect::Nothing:
        break;
    }
    return {false, false, 1};
}

Effect OfRealButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return Effect::LeftPress;
    case Qt::RightButton:
        return Effect::RightPress;
    default:
        return Effect::Nothing;
    }
}

struct PressRow {
    const char* Control;
    Qt::MouseButton Button;
    friend std::ostream& operator<<(std::ostream& out, const PressRow& row) {
        return out << row.Control << ", " << kelvora::test::MouseButtonName(row.Button);
    }
};

// Pairs each control with each button, all buttons of one control in a row: four controls and
// three buttons give twelve rows.
std::vector<PressRow> Presses(const std::vector<const char*>& controls,
                              const std::vector<Qt::MouseButton>& buttons) {
    std::vector<PressRow> rows;
    for (const char* control : controls) {
        for (Qt::MouseButton button : buttons) {
            rows.push_back({control, button});
        }
    }
    return rows;
}

// A point of the control that no other control covers.
QPoint FreePointOf(const QWidget* control) {
    if (control->objectName() == "CircleImage") {
        // Inside the circle's 200 x 200 square but outside the painted disc, about 134 pixels from
        // its centre, so the test also shows that the corners take presses.
        return {5, 5}; // the fixation point lies over the middle
    }
    // Other controls lie on top of the pages and the panel, so a point five pixels in from the
    // bottom right corner is used.
    if (control->objectName().startsWith("TabItem") ||
        control->objectName() == "BackgroundBlackPanel") {
        return {control->width() - 5, control->height() - 5};
    }
    return control->rect().center();
}

class ExperimentPagePress : public MainFormTest, public ::testing::WithParamInterface<PressRow> {};

TEST_P(ExperimentPagePress, ReachesTheEngineWithItsButton) {
    CreateFormForTrials();
    ShowAtDesignSize();
    ReleaseAfterStimulus();
    QWidget* control = Control(GetParam().Control);
    // It must be visible here, because the window's search for the control under a point skips
    // hidden ones.
    control->show(); // the circle is hidden until a stimulus
    const QPoint point = FreePointOf(control);
    // Ensures that the press tests this control and not one lying over it.
    ASSERT_EQ(ControlAt(control, point), control);

    Press(control, GetParam().Button, point);
    // Checked before the release, since a left release clears the first button again.
    EXPECT_EQ(StateOf(Engine()), After(OfRealButton(GetParam().Button)));
    Release(control, GetParam().Button, point);
    // A left release before the stimulus cancels the trial; the other releases do nothing.
    EXPECT_FALSE(Engine().FirstButtonDown());
}

INSTANTIATE_TEST_SUITE_P(Controls, ExperimentPagePress,
                         ::testing::ValuesIn(Presses({"BackgroundBlackPanel", "InstructionsLabel",
                                                      "CircleImage", "FixationPointImage"},
                                                     {Qt::LeftButton, Qt::RightButton,
                                                      Qt::MiddleButton})));

struct OtherPageRow {
    const char* Page;
    const char* Control;
    Qt::MouseButton Button;
    friend std::ostream& operator<<(std::ostream& out, const OtherPageRow& row) {
        return out << row.Control << ", " << kelvora::test::MouseButtonName(row.Button);
    }
};

// Lists the page itself along with its controls, so that presses on its empty area are covered
// too. With two buttons each, the 24 names give 48 rows.
std::vector<OtherPageRow> OtherPagePresses() {
    const std::vector<std::pair<const char*, std::vector<const char*>>> pages{
        {"TabItemData",
         {"TabItemData", "DataStringGrid", "ClearDataTableButton", "CopyDataToClipboardButton"}},
        {"TabItemOptions",
         {"TabItemOptions", "Label1", "Label4", "Label5", "DelayForStimulusShowupStartEdit",
          "Label2", "DelayForStimulusShowupEndEdit", "Label3", "Label6", "NumberOfMeasurementsEdit",
          "AutoViewDataTableCheckBox", "ShowInstructionsCheckBox", "ShowFixationPointCheckBox",
          "ShowVirtualMouseButtonsCheckBox", "StimulusColorLabel", "StimulurSLHColorPicker",
          "PreciseTimingCheckBox", "PreciseTimingExplanationLabel", "PreciseTimingStatusLabel"}},
        {"TabItemAbout", {"AboutMemo"}},
    };
    std::vector<OtherPageRow> rows;
    for (const auto& [page, controls] : pages) {
        for (const PressRow& press : Presses(controls, {Qt::LeftButton, Qt::RightButton})) {
            rows.push_back({page, press.Control, press.Button});
        }
    }
    return rows;
}

class OtherPagePress : public MainFormTest, public ::testing::WithParamInterface<OtherPageRow> {};

TEST_P(OtherPagePress, NeverReachesTheEngine) {
    CreateFormForTrials();
    ShowAtDesignSize();
    // A right press that got through would record a row only after a stimulus time was taken; a
    // left release that got through would start the second-button stopwatch, stopped at start.
    const bool right = GetParam().Button == Qt::RightButton;
    // The trial runs before the page changes, because it needs the experiment page's panel under
    // the mouse.
    if (right) {
        ReleaseAfterStimulus();
    }
    ShowPage(GetParam().Page);
    QWidget* control = Control(GetParam().Control);
    const QPoint point = FreePointOf(control);
    QWidget* hit = ControlAt(control, point);
    // A compound control such as the grid takes presses through a child of its own, so a hit on a
    // descendant counts.
    ASSERT_TRUE(hit == control || control->isAncestorOf(hit));

    Press(control, GetParam().Button, point);
    EXPECT_EQ(StateOf(Engine()), After(Effect::Nothing));
    Release(control, GetParam().Button, point);
    EXPECT_EQ(StateOf(Engine()), After(Effect::Nothing));
    // For a right press the stopwatch was started by the trial's left release and must still run,
    // as a right press that got through would have ended the measurement. For a left press no
    // trial ran, so it must never have started.
    EXPECT_EQ(Engine().SecondButtonStopwatch().Running(), right);
}

INSTANTIATE_TEST_SUITE_P(Controls, OtherPagePress, ::testing::ValuesIn(OtherPagePresses()));

// The virtual buttons stand for their own button whatever real button presses them.
struct VirtualButtonRow {
    const char* Image;
    Qt::MouseButton RealButton;
    // The effect the test expects on the engine; it follows the image while the image is shown,
    // and the real button while it is hidden.
    Effect Sent;
};

class VirtualButtonPress : public MainFormTest,
                           public ::testing::WithParamInterface<VirtualButtonRow> {};

TEST_P(VirtualButtonPress, SendsItsOwnButtonAndShowsThePressAboutItsCentre) {
    CreateFormForTrials();
    ShowAtDesignSize();
    // Set in code, not by a click, so the experiment page stays current and no extra mouse event
    // is sent.
    Control<QCheckBox>("ShowVirtualMouseButtonsCheckBox")->setChecked(true);
    ReleaseAfterStimulus();
    auto* image = Control<kelvora::ImageControl>(GetParam().Image);
    const QRect normal = image->geometry();
    ASSERT_EQ(normal.size(), QSize(66, 120));
    // Computed by hand because QRect::center() rounds down for even sizes, which would give an
    // offset of (32, 59) in place of (33, 60).
    const QPoint centre(normal.left() + 66 / 2, normal.top() + 120 / 2);
    ASSERT_EQ(ControlAt(image), image);
    // Kept in window coordinates because the image grows while pressed. Its corner moves by (-10,
    // -18), so local point (32, 59) becomes (42, 77), and mapping back at the release finds the
    // same spot.
    const QPoint pressed = image->mapTo(&Form(), image->rect().center());

    Press(image, GetParam().RealButton);
    EXPECT_EQ(StateOf(Engine()), After(GetParam().Sent));
    // The image grows from 66 x 120 to 86 x 156 about a fixed centre: 10 pixels more on the left
    // and right, 18 more above and below.
    EXPECT_EQ(image->geometry(), QRect(centre.x() - 86 / 2, centre.y() - 156 / 2, 86, 156));
    // The picture must change along with the geometry; a small picture in a larger control would
    // fail here.
    EXPECT_EQ(image->Picture().size(), QSize(86, 156));

    Release(image, GetParam().RealButton, image->mapFrom(&Form(), pressed));
    EXPECT_EQ(image->geometry(), normal);
    EXPECT_EQ(image->Picture().size(), QSize(66, 120));
}

// Both images are tried with both real buttons, and the expected effect depends on the image
// alone.
INSTANTIATE_TEST_SUITE_P(
    Buttons, VirtualButtonPress,
    ::testing::Values(VirtualButtonRow{"LeftButtonRoundImage", Qt::RightButton, Effect::LeftPress},
                      VirtualButtonRow{"LeftButtonRoundImage", Qt::LeftButton, Effect::LeftPress},
                      VirtualButtonRow{"RightButtonRoundImage", Qt::LeftButton, Effect::RightPress},
                      VirtualButtonRow{"RightButtonRoundImage", Qt::RightButton,
                                       Effect::RightPress}));

// Reuses the row type, but here Sent is the effect of the real button, since the hidden image
// takes no part.
class HiddenVirtualButtonPress : public MainFormTest,
                                 public ::testing::WithParamInterface<VirtualButtonRow> {};

TEST_P(HiddenVirtualButtonPress, FallsToThePanelWithTheRealButton) {
    CreateFormForTrials();
    ShowAtDesignSize();
    ReleaseAfterStimulus();
    QWidget* image = Control(GetParam().Image);
    ASSERT_TRUE(image->isHidden());
    // The hidden image still has its geometry, so its centre serves as the point to press, while
    // the window finds the panel there.
    ASSERT_EQ(ControlAt(image), Control("BackgroundBlackPanel"));

    Press(image, GetParam().RealButton);
    EXPECT_EQ(StateOf(Engine()), After(GetParam().Sent));
    Release(image, GetParam().RealButton);
}

// Each real button is the opposite of the image's own, so an image that still took the press would
// give the other effect and fail the test.
INSTANTIATE_TEST_SUITE_P(Buttons, HiddenVirtualButtonPress,
                         ::testing::Values(VirtualButtonRow{"LeftButtonRoundImage", Qt::RightButton,
                                                            Effect::RightPress},
                                           VirtualButtonRow{"RightButtonRoundImage", Qt::LeftButton,
                                                            Effect::LeftPress}));

} // namespace
