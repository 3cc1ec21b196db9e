/*
 * Checks that full screen shows the experiment page alone and that leaving it restores the earlier
 * window. One parameterised test runs each pair of an entering and a leaving action from a table;
 * the plain tests cover page changes, entry from another page, keys pressed in an edit, Escape in
 * a normal window and the maximised state. Every test first calls ShowActive, since keys go
 * through the native window handle and need a shown, active window. State and geometry change
 * through the event loop, so the tests poll for them with a timeout.
 */
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "MainFormFixture.h"

namespace {

// One round trip into full screen and back. Both actions get the same window, and the name becomes
// the test's suffix.
struct FullScreenWay {
    const char* name;
    std::function<void(kelvora::MainWindow&)> enter;
    std::function<void(kelvora::MainWindow&)> leave;
};

void Key(kelvora::MainWindow& form, Qt::Key key) {
    // Through the window system, as a real key: shortcuts see it before any control does.
    QTest::keyClick(form.windowHandle(), key);
}

void RequestState(kelvora::MainWindow& form, Qt::WindowStates state) {
    // What the window manager's own request amounts to.
    form.setWindowState(state);
}

const std::vector<FullScreenWay> Ways{
    {"F11 in, F11 out", [](kelvora::MainWindow& f) { Key(f, Qt::Key_F11); },
     [](kelvora::MainWindow& f) {
         Key(f, Qt::Key_F11);
     }},
    {"F11 in, Escape out", [](kelvora::MainWindow& f) { Key(f, Qt::Key_F11); },
     [](kelvora::MainWindow& f) {
         Key(f, Qt::Key_Escape);
     }},
    {"window manager in and out",
     [](kelvora::MainWindow& f) { RequestState(f, f.windowState() | Qt::WindowFullScreen); },
     [](kelvora::MainWindow& f) {
         // Clearing the one bit keeps the others, so a window that was also maximised stays marked
         // so.
         RequestState(f, f.windowState() & ~Qt::WindowFullScreen);
     }},
    {"window manager in, Escape out",
     [](kelvora::MainWindow& f) { RequestState(f, f.windowState() | Qt::WindowFullScreen); },
     [](kelvora::MainWindow& f) {
         Key(f, Qt::Key_Escape);
     }},
};

class FullScreen : public MainFormTest {
protected:
    // Has to come before Key, because a widget has no window handle until its native window
    // exists. A failed assertion returns from this helper only; the test body still runs on.
    void ShowActive() {
        CreateForm();
        ShowAtDesignSize();
        Form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    }

    QTabBar* Tabs() const { return Control<QTabWidget>("PageControl1")->tabBar(); }

    // The experiment screen is laid out on the window's size.
    void ExpectLayoutFor(QSize window) const {
        const QWidget* circle = Control("CircleImage");
        // Integer division rounds down: a circle 101 wide in a window 642 wide starts at (642 -
        // 101) / 2 = 270.
        EXPECT_EQ(circle->pos(), QPoint((window.width() - circle->width()) / 2,
                                        (window.height() - circle->height()) / 2));
        const QWidget* right = Control("RightButtonRoundImage");
        // In a window of 642 by 456 this is x = 321 + 30 = 351 and y = 456 - 190 = 266.
        EXPECT_EQ(right->pos(), QPoint(window.width() / 2 + 30, window.height() - 120 - 70));
    }
};

class FullScreenWays : public FullScreen, public ::testing::WithParamInterface<FullScreenWay> {};

TEST_P(FullScreenWays, CoversTheScreenWithTheExperimentPageAloneAndComesBack) {
    ShowActive();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect before = Form().geometry();
    // If both sizes were equal, the geometry checks below could pass without the window having
    // changed.
    ASSERT_NE(before.size(), screen.size());

    GetParam().enter(Form());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().isFullScreen(); }));
    // The state flag can change before the window has its new size, so the geometry gets a wait of
    // its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().geometry() == screen; }))
        << Form().geometry().width() << "x" << Form().geometry().height();
    EXPECT_FALSE(Tabs()->isVisible()) << "the tab strip shows over the experiment";
    const QWidget* panel = Control("BackgroundBlackPanel");
    // The panel's corner is mapped into window coordinates, since its own position is relative to
    // its parent.
    EXPECT_EQ(QRect(panel->mapTo(&Form(), QPoint(0, 0)), panel->size()), Form().rect())
        << "the black screen does not cover the window";
    ExpectLayoutFor(screen.size());

    GetParam().leave(Form());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form().isFullScreen(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().geometry() == before; }));
    EXPECT_TRUE(Tabs()->isVisible());
    ExpectLayoutFor(before.size());
}

// GoogleTest takes only letters, digits and underscores in these names, and they must differ: "F11
// in, F11 out" becomes "F11_in__F11_out".
INSTANTIATE_TEST_SUITE_P(Ways, FullScreenWays, ::testing::ValuesIn(Ways), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.name)) {
        // The cast matters because isalnum is undefined for a negative char.
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

TEST_F(FullScreen, TabStripShowsOnEveryOtherPage) {
    ShowActive();
    Key(Form(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().isFullScreen(); }));
    for (const char* page : {"TabItemData", "TabItemOptions", "TabItemAbout"}) {
        SCOPED_TRACE(page);
        ShowPage(page);
        EXPECT_TRUE(Tabs()->isVisible());
        // Going back hides the strip again, so the next page has to bring it out anew.
        ShowPage("TabItemExperiment");
        EXPECT_FALSE(Tabs()->isVisible());
    }
}

// Full screen is for the experiment, whichever page it was asked from.
TEST_F(FullScreen, EnteringFromAnotherPageShowsTheExperimentPageAlone) {
    ShowActive();
    for (const char* page : {"TabItemData", "TabItemOptions", "TabItemAbout"}) {
        SCOPED_TRACE(page);
        ShowPage(page);
        Key(Form(), Qt::Key_F11);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form().isFullScreen(); }));
        EXPECT_EQ(Control<QTabWidget>("PageControl1")->currentWidget(),
                  Control("TabItemExperiment"));
        EXPECT_FALSE(Tabs()->isVisible()) << "the tab strip shows over the experiment";
        // Leaves full screen so that the next page is again asked from a normal window.
        Key(Form(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Form().isFullScreen(); }));
    }
}

// The Options page's key filter must not swallow the two keys.
TEST_F(FullScreen, KeysWorkFromAnOptionsEditAndLeaveItsText) {
    ShowActive();
    ShowPage("TabItemOptions");
    auto* edit = Control<QLineEdit>("DelayForStimulusShowupStartEdit");
    edit->setFocus(Qt::TabFocusReason);
    // Without focus in the edit, the keys would not pass by its filter and the test would prove
    // nothing.
    ASSERT_TRUE(edit->hasFocus());
    const QString text = edit->text();

    Key(Form(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().isFullScreen(); }));
    Key(Form(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form().isFullScreen(); }));
    EXPECT_EQ(edit->text(), text);
}

TEST_F(FullScreen, EscapeOutsideFullScreenChangesNothing) {
    ShowActive();
    const QRect before = Form().geometry();
    Key(Form(), Qt::Key_Escape);
    // There is no change to wait for, so pending events are handled once to let an unwanted one
    // show itself.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form().isFullScreen());
    EXPECT_EQ(Form().geometry(), before);
    EXPECT_TRUE(Tabs()->isVisible());
}

TEST_F(FullScreen, LeavingGivesTheMaximisedWindowBack) {
    ShowActive();
    const QSize designSize = Form().size();
    Form().showMaximized();
    // The maximised flag can be set before the resize arrives; waiting for both keeps the design
    // size from being recorded as the maximised geometry.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Form().isMaximized() && Form().size() != designSize; }));
    const QRect maximised = Form().geometry();
    Key(Form(), Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().isFullScreen(); }));
    Key(Form(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form().isFullScreen(); }));
    EXPECT_TRUE(Form().isMaximized());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form().geometry() == maximised; }))
        << Form().geometry().width() << "x" << Form().geometry().height() << " instead of "
        << maximised.width() << "x" << maximised.height();
}

} // namespace
