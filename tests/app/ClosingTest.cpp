#include <ostream>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QWindow>

#include "MainFormFixture.h"

namespace {

// The left virtual button's press and release start and end a trial, and the engine dispatches
// pending events inside both: a close queued before them is handled there, before the button
// shows its new face.
struct VirtualButtonCall {
    const char* name;
    bool pressedBefore;
    void (TMainForm::*handler)(Qt::MouseButton, Qt::KeyboardModifiers, QPointF);
    friend std::ostream& operator<<(std::ostream& out, const VirtualButtonCall& call) {
        return out << call.name;
    }
};

class CloseInsideVirtualButton : public MainFormTest,
                                 public ::testing::WithParamInterface<VirtualButtonCall> {};

TEST_P(CloseInsideVirtualButton, ClosesTheWindowWithoutTouchingReleasedPictures) {
    CreateForm(QStringLiteral("show_virtual_mouse_buttons=1\n"));
    ShowAtDesignSize();
    if (GetParam().pressedBefore) {
        Form().LeftButtonRoundImageMouseDown(Qt::LeftButton, {}, {});
    }
    // Changed in memory only, so that the close has something to write.
    Control<QCheckBox>("ShowFixationPointCheckBox")->setChecked(false);

    // Where the window manager's close arrives.
    QCoreApplication::postEvent(Form().windowHandle(), new QCloseEvent);
    (Form().*GetParam().handler)(Qt::LeftButton, {}, {});

    EXPECT_TRUE(Form().isHidden());
    QFile file(Form().IniFilePathText());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the close inside the dispatch saved nothing";
    EXPECT_TRUE(file.readAll().contains("show_fixation_point=0"));
}

INSTANTIATE_TEST_SUITE_P(
    LeftVirtualButton, CloseInsideVirtualButton,
    ::testing::Values(VirtualButtonCall{"Press", false, &TMainForm::LeftButtonRoundImageMouseDown},
                      VirtualButtonCall{"Release", true, &TMainForm::LeftButtonRoundImageMouseUp}));

} // namespace
