/*
 * Checks that a virtual button passes a press or release to its mouse handler first and only then
 * shows a face, placed about the centre it holds at that moment. The fixture's callbacks write to
 * one log and keep the last face shown, and a hook lets a test call back into the button from
 * inside a forwarded call. With such nesting, the later action decides the face. The last test
 * replaces the recording mouse handlers with a real engine on a fake view and clock.
 */
#include "experiment/VirtualButton.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Fakes.h"
#include "experiment/ExperimentLayout.h"
#include "experiment/TrialEngine.h"

namespace kelvora {

// Stands outside the unnamed namespace so that argument-dependent lookup lets GoogleTest print a
// face when an expectation fails.
std::ostream& operator<<(std::ostream& out, const ButtonFace& face) {
    return out << "(" << face.TopLeft.Left << ", " << face.TopLeft.Top << ") " << face.Size.Width
               << " x " << face.Size.Height << (face.Pressed ? " pressed" : " normal");
}

namespace {

// Records the window's side of a virtual button: what reached the mouse handlers and which
// faces were shown, in one log so their order shows.
class VirtualButtonTest : public ::testing::Test {
protected:
    VirtualButton MakeButton(MouseButton standsFor) {
        return VirtualButton(standsFor, {[this](MouseButton b) { Forwarded("down", b); },
                                         [this](MouseButton b) { Forwarded("up", b); },
                                         [this](const ButtonFace& face) {
                                             log.emplace_back("face");
                                             shown = face;
                                         }});
    }

    void Forwarded(const char* kind, MouseButton button) {
        // Logged before the hook runs, so an outer call stands ahead of the calls nested in it.
        log.push_back(std::string(kind) + (button == MouseButton::Left ? " left" : " right"));
        if (insideForward) {
            // The exchange empties the hook before calling it: a nested Press or Release forwards
            // through here again and would otherwise run the hook without end.
            std::exchange(insideForward, nullptr)();
        }
    }

    std::vector<std::string> log;
    std::optional<ButtonFace> shown;
    // Runs once, inside the next forwarded call, as events dispatched by the engine would.
    std::function<void()> insideForward;
};

struct PressCase {
    const char* name;
    MouseButton standsFor;
    Point center;
    bool press;
    std::string forwarded;
    // The top left is the centre less half the size. For a press at (258, 326) that is 258 - 86 /
    // 2 = 215 and 326 - 156 / 2 = 248; the smaller released face gives 258 - 33 = 225 and 326 - 60
    // = 266.
    ButtonFace face;
};

TEST_F(VirtualButtonTest, ForwardsItsOwnButtonThenShowsTheFaceAboutItsCentre) {
    const std::vector<PressCase> cases{
        {"left press",
         MouseButton::Left,
         {258, 326},
         true,
         "down left",
         {{215, 248}, {86, 156}, true}},
        {"left release",
         MouseButton::Left,
         {258, 326},
         false,
         "up left",
         {{225, 266}, {66, 120}, false}},
        {"right press",
         MouseButton::Right,
         {384, 326},
         true,
         "down right",
         {{341, 248}, {86, 156}, true}},
        {"right release",
         MouseButton::Right,
         {384, 326},
         false,
         "up right",
         {{351, 266}, {66, 120}, false}},
        {"left press at 1001 x 701",
         MouseButton::Left,
         {437, 571},
         true,
         "down left",
         {{394, 493}, {86, 156}, true}},
    };
    for (const auto& c : cases) {
        // The face of the previous case stays in shown, so the "face" entry in the cleared log is
        // what proves that this case showed one.
        log.clear();
        VirtualButton button = MakeButton(c.standsFor);
        button.SetCenter(c.center);
        c.press ? button.Press() : button.Release();
        EXPECT_EQ(log, (std::vector<std::string>{c.forwarded, "face"})) << c.name;
        EXPECT_EQ(shown, c.face) << c.name;
    }
}

// Two calls give one face: after the nested release, the outer press must not show its pressed
// face, or the button would look held while it is up.
TEST_F(VirtualButtonTest, ReleaseInsideTheForwardedPressLeavesTheButtonNormal) {
    VirtualButton button = MakeButton(MouseButton::Left);
    button.SetCenter({258, 326});
    insideForward = [&] {
        button.Release();
    };
    button.Press();
    EXPECT_EQ(log, (std::vector<std::string>{"down left", "up left", "face"}));
    EXPECT_EQ(shown, (ButtonFace{{225, 266}, {66, 120}, false}));
}

TEST_F(VirtualButtonTest, PressInsideTheForwardedReleaseLeavesTheButtonPressed) {
    VirtualButton button = MakeButton(MouseButton::Right);
    button.SetCenter({384, 326});
    insideForward = [&] {
        button.Press();
    };
    button.Release();
    EXPECT_EQ(log, (std::vector<std::string>{"up right", "down right", "face"}));
    EXPECT_EQ(shown, (ButtonFace{{341, 248}, {86, 156}, true}));
}

TEST_F(VirtualButtonTest, SecondPressWhilePressedForwardsAndShowsThePressAgain) {
    VirtualButton button = MakeButton(MouseButton::Left);
    button.SetCenter({258, 326});
    button.Press();
    button.Press();
    EXPECT_EQ(log, (std::vector<std::string>{"down left", "face", "down left", "face"}));
    EXPECT_EQ(shown, (ButtonFace{{215, 248}, {86, 156}, true}));
}

TEST_F(VirtualButtonTest, ResizeWhileHeldMovesTheCentreUntilTheNextLayout) {
    VirtualButton button = MakeButton(MouseButton::Left);
    auto layOut = [&](Extent leftButtonSize) {
        button.SetCenter(ComputeExperimentLayout(
                             {642, 456, {10, 10}, {200, 200}, leftButtonSize, {66, 120}, {8, 56}})
                             .LeftButtonCenter);
    };
    layOut({66, 120});
    button.Press();
    // The pressed face is 20 wider and 36 taller than the normal one, and the layout moves the
    // centre back by half of that: (258 - 10, 326 - 18) = (248, 308).
    layOut(shown->Size);
    EXPECT_EQ(button.Center(), (Point{248, 308}));
    button.Release();
    // About the moved centre the normal face starts at 248 - 33 = 215 and 308 - 60 = 248, the
    // corner the pressed face had. Only the next layout, given the normal size, restores the
    // centre.
    EXPECT_EQ(shown, (ButtonFace{{215, 248}, {66, 120}, false}));
    layOut(shown->Size);
    EXPECT_EQ(button.Center(), (Point{258, 326}));
}

TEST_F(VirtualButtonTest, CentreIsReadAfterTheForwardedCall) {
    VirtualButton button = MakeButton(MouseButton::Left);
    button.SetCenter({258, 326});
    insideForward = [&] {
        button.SetCenter({437, 571});
    };
    button.Press();
    EXPECT_EQ(shown, (ButtonFace{{394, 493}, {86, 156}, true}));
}

// The real path of the fault: the engine dispatches pending events while it starts a trial,
// and the release of the same virtual button is among them.
TEST(VirtualButtonWithEngine, ReleaseDispatchedDuringStartTrialLeavesTheButtonNormal) {
    testing::FakeClock clock;
    testing::FakeView view(clock);
    SettingsValues settings;
    TrialEngine engine(view, clock, settings);
    engine.SetMeasurementNumber(1);
    std::optional<ButtonFace> shown;
    VirtualButton button(MouseButton::Left, {[&](MouseButton b) { engine.MouseDown(b); },
                                             [&](MouseButton b) { engine.MouseUp(b); },
                                             [&](const ButtonFace& face) {
                                                 shown = face;
                                             }});
    button.SetCenter({258, 326});
    // Set before Press, because the engine dispatches while that call is still being forwarded.
    view.onDispatch = [&] {
        button.Release();
    };

    button.Press();

    EXPECT_EQ(shown, (ButtonFace{{225, 266}, {66, 120}, false}));
    // The nested release ends the trial its press began, as a release before the stimulus.
    EXPECT_FALSE(engine.FirstButtonDown());
    EXPECT_EQ(engine.EarlyReleases(), 1);
}

} // namespace
} // namespace kelvora
