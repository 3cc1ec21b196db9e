#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <ostream>
#include <span>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "MainFormFixture.h"
#include "app/CloseOnTerminationSignals.h"
#include "app/widgets/ImageControl.h"

namespace {

// The left virtual button's press and release start and end a trial, and the engine dispatches
// pending events inside both: a close queued before them is handled there, before the button
// shows its new face.
struct VirtualButtonCall {
    const char* name;
    bool pressedBefore;
    // The image's own report of a press or release, as a real one would make it.
    void (kelvora::ImageControl::*report)(Qt::MouseButton, Qt::KeyboardModifiers, QPointF);
    friend std::ostream& operator<<(std::ostream& out, const VirtualButtonCall& call) {
        return out << call.name;
    }
};

class CloseInsideVirtualButton : public MainFormTest,
                                 public ::testing::WithParamInterface<VirtualButtonCall> {};

TEST_P(CloseInsideVirtualButton, ClosesTheWindowWithoutTouchingReleasedPictures) {
    CreateForm(QStringLiteral("show_virtual_mouse_buttons=1\n"));
    ShowAtDesignSize();
    auto* button = Control<kelvora::ImageControl>("LeftButtonRoundImage");
    if (GetParam().pressedBefore) {
        emit button->MouseDown(Qt::LeftButton, {}, {});
    }
    // Changed in memory only, so that the close has something to write.
    Control<QCheckBox>("ShowFixationPointCheckBox")->setChecked(false);

    // Where the window manager's close arrives.
    QCoreApplication::postEvent(Form().windowHandle(), new QCloseEvent);
    emit(button->*GetParam().report)(Qt::LeftButton, {}, {});

    EXPECT_TRUE(Form().isHidden());
    // Every byte of the button's picture is read here, in instrumented code: a picture made from
    // released ones would be freed memory to the address sanitizer.
    const QImage& picture = button->Picture();
    const std::span<const uchar> bytes(picture.constBits(),
                                       static_cast<std::size_t>(picture.sizeInBytes()));
    EXPECT_GT(std::accumulate(bytes.begin(), bytes.end(), 0LL), 0) << "an empty picture";
    QFile file(Form().IniFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the close inside the dispatch saved nothing";
    EXPECT_TRUE(file.readAll().contains("show_fixation_point=0"));
}

INSTANTIATE_TEST_SUITE_P(
    LeftVirtualButton, CloseInsideVirtualButton,
    ::testing::Values(VirtualButtonCall{"Press", false, &kelvora::ImageControl::MouseDown},
                      VirtualButtonCall{"Release", true, &kelvora::ImageControl::MouseUp}));

#ifdef Q_OS_UNIX

// A window that tells how often it was closed, and can act inside its close.
class WatchedWindow : public QWidget {
public:
    int closes = 0;
    std::function<void()> duringClose;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        if (duringClose) {
            duringClose();
        }
        QWidget::closeEvent(event);
    }
};

// The event loop with the signals handled; the process ends with the loop's status and reports
// how often the window was closed. Run only in a death test's own process.
[[noreturn]] void RunLoopAndExit(WatchedWindow& window, const std::function<void()>& inLoop) {
    window.show();
    const kelvora::CloseOnTerminationSignals closeOnSignals(window);
    QTimer::singleShot(0, inLoop);
    const int status = QApplication::exec();
    std::fprintf(stderr, "closed %d times\n", window.closes);
    std::exit(status);
}

class TerminationSignalDeathTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(TerminationSignalDeathTest, ClosesTheWindowOnceAndEndsWithStatusZero) {
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            WatchedWindow window;
            RunLoopAndExit(window, [signal] { std::raise(signal); });
        },
        ::testing::ExitedWithCode(0), "closed 1 times");
}

TEST_P(TerminationSignalDeathTest, EndsTheProgramAlsoFromAModalMessageBox) {
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            WatchedWindow window;
            RunLoopAndExit(window, [signal, &window] {
                QTimer::singleShot(0, [signal] { std::raise(signal); });
                QMessageBox::information(&window, QStringLiteral("Kelvora"),
                                         QStringLiteral("Waits for OK"), QMessageBox::Ok);
            });
        },
        ::testing::ExitedWithCode(0), "closed 1 times");
}

TEST_P(TerminationSignalDeathTest, SecondSignalDuringTheCloseEndsTheProgramAtOnce) {
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            WatchedWindow window;
            window.duringClose = [] {
                std::raise(SIGTERM);
            };
            RunLoopAndExit(window, [signal] { std::raise(signal); });
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

TEST_P(TerminationSignalDeathTest, SignalIgnoredBeforehandStaysIgnored) {
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            std::signal(signal, SIG_IGN);
            WatchedWindow window;
            RunLoopAndExit(window, [signal] {
                std::raise(signal);
                // Whatever the signal did has been handled by the time this runs.
                QTimer::singleShot(100, [] { QCoreApplication::exit(3); });
            });
        },
        ::testing::ExitedWithCode(3), "closed 0 times");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalDeathTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             switch (info.param) {
                             case SIGTERM:
                                 return "SIGTERM";
                             case SIGINT:
                                 return "SIGINT";
                             default:
                                 return "SIGHUP";
                             }
                         });

#endif

} // namespace
