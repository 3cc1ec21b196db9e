/*
 * Drives a real main window with a seeded stream of mouse events, timer ticks and page actions
 * until a check fails or the stream ends. SetUp writes the seed's settings, opens the window and
 * hooks the application's event callbacks to the invariants. The test body then takes events from
 * the generator and gives them to Deliver, which sends them at once or posts them to Qt's queue,
 * where another handler's dispatch may pick them up. Failures go to the invariants object; the
 * first one ends the loop and is reported with the latest events.
 */
#include <chrono>
#include <cstdint>
#include <deque>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ScopedEnvironmentVariable.h"
#include "SteppedClock.h"
#include "StormApplication.h"
#include "StormEventGenerator.h"
#include "StormInvariants.h"
#include "StormTick.h"
#include "AnsweringPrompts.h"
#include "app/MainWindow.h"
#include "app/RunSession.h"
#include "settings/SettingsLocation.h"

namespace {

constexpr int EventsPerSeed = 12'500;
constexpr std::size_t RecentEventsShown = 12;
// A copy that leaves the clipboard alone is caught by this text, even when no row is filled and
// the expected text is empty.
const QString Sentinel = QStringLiteral("(held before the copy)");

// Several seeds by default; KELVORA_STORM_SEED replays one.
std::vector<std::uint64_t> StormSeeds() {
    bool given = false;
    const std::uint64_t seed = qEnvironmentVariable("KELVORA_STORM_SEED").toULongLong(&given);
    if (given) {
        return {seed};
    }
    // The list covers the four mixes of settings that SettingsFor derives: 1 gets neither switch,
    // 2 only the page switch, 3 only precise timing and 4242424242 both.
    return {1, 2, 3, 4, 31337, 4242424242, 987654321, 1592614638};
}

QEvent::Type MouseEventType(StormEventKind kind) {
    switch (kind) {
    case StormEventKind::MouseRelease:
        return QEvent::MouseButtonRelease;
    case StormEventKind::MouseDoubleClick:
        return QEvent::MouseButtonDblClick;
    default:
        // Stands for MousePress, as Deliver passes on only the three mouse kinds.
        return QEvent::MouseButtonPress;
    }
}

// A short delay and a small number of measurements, so that runs end and are re-armed often;
// every other seed lets the end of a run switch to the Data page, every third times its trials
// precisely (on this platform the fallback's own timer shows the circle).
QByteArray SettingsFor(std::uint64_t seed) {
    return QByteArrayLiteral("[Kelvora]\n"
                             "delay_for_stimulus_showup_start=1\n"
                             "delay_for_stimulus_showup_end=3\n"
                             "number_of_measurements=5\n"
                             "show_virtual_mouse_buttons=1\n"
                             "auto_view_data_table=") +
           (seed % 2 == 0 ? "1\n" : "0\n") + "precise_timing=" + (seed % 3 == 0 ? "1\n" : "0\n");
}

class EventStormTest : public ::testing::TestWithParam<std::uint64_t> {
protected:
    ~EventStormTest() override;

    void SetUp() override;
    void Deliver(const StormEvent& event);

    std::unique_ptr<StormInvariants> invariants;

private:
    template <typename T = QWidget> T* Control(const char* name) const {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    void DeliverMouse(const StormEvent& event);
    void DeliverTick(const StormEvent& event);
    void ClickOnDataPage(const char* buttonName);
    void ChangeNumberOfMeasurements(const StormEvent& event);
    void CheckNumberEntry(const NumberEntry& entry, std::int32_t before, const char* after);
    void ShowPage(const char* pageName);

    // Declared before configHomeVariable, which takes its path, and both before form, so that the
    // window is built and destroyed while the folder exists.
    QTemporaryDir configHome;
    kelvora::test::ScopedEnvironmentVariable configHomeVariable{"XDG_CONFIG_HOME",
                                                                configHome.path().toLocal8Bit()};
    SteppedClock clock;
    RealTicksDropped realTicksDropped;
    kelvora::test::AnsweringPrompts prompts;
    std::unique_ptr<kelvora::MainWindow> form;
    // In the order of ExperimentControlNames, since StormEvent::Control is an index into it; the
    // widgets belong to the window.
    std::vector<QWidget*> controls;
    // The buttons down after the latest event made, not the latest handled: a posted event carries
    // the state of the moment it was created.
    Qt::MouseButtons held;
    int messagesShown = 0;
};

// The callbacks capture this fixture, and destroying the window sends events of its own, so they
// are cleared before it goes.
EventStormTest::~EventStormTest() {
    StormApplication::Instance().EventStarts = nullptr;
    StormApplication::Instance().EventEnds = nullptr;
    form.reset();
}

void EventStormTest::SetUp() {
    ASSERT_TRUE(configHome.isValid());
    const QString folder = configHome.filePath(QStringLiteral("Orvantis/Kelvora"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/Kelvora.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SettingsFor(GetParam()));
    file.close();

    form = std::make_unique<kelvora::MainWindow>(prompts, kelvora::LocateSettings().IniFilePath,
                                                 clock);
    prompts.Message = [this](const QString&) {
        ++messagesShown;
    };
    form->ShowCentredMaximised();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Qt sends focus events only within an active window, and the number entry depends on the edit
    // gaining and losing the focus.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    std::vector<QObject*> targets;
    for (std::string_view name : ExperimentControlNames) {
        controls.push_back(form->findChild<QWidget*>(QString::fromLatin1(name)));
        ASSERT_NE(controls.back(), nullptr) << name;
        targets.push_back(controls.back());
    }
    Control<QTimer>("Timer1")->installEventFilter(&realTicksDropped);
    if (auto* onsetTimer = form->findChild<QTimer*>(QStringLiteral("PreciseOnsetTimer"))) {
        onsetTimer->installEventFilter(&realTicksDropped);
    }
    invariants = std::make_unique<StormInvariants>(*form, std::move(targets));
    invariants->Check();
    ASSERT_FALSE(invariants->Failure()) << *invariants->Failure();
    // Hooked up after the first check, since the callbacks use invariants and the events of
    // opening the window are not part of the storm.
    StormApplication::Instance().EventStarts = [this](QObject* receiver, QEvent* event) {
        invariants->EventStarts(receiver, event);
    };
    StormApplication::Instance().EventEnds = [this](QObject* receiver, QEvent* event) {
        invariants->EventEnds(receiver, event);
    };
}

void EventStormTest::Deliver(const StormEvent& event) {
    switch (event.Kind) {
    case StormEventKind::MousePress:
    case StormEventKind::MouseRelease:
    case StormEventKind::MouseDoubleClick:
        DeliverMouse(event);
        break;
    case StormEventKind::Tick:
        DeliverTick(event);
        break;
    case StormEventKind::StartNewMeasurement:
        // Announced before the click, so that the next check accepts MeasurementNumber falling
        // from, say, 4 to 1 instead of reporting a jump.
        invariants->ExpectRearm();
        ClickOnDataPage("ClearDataTableButton");
        break;
    case StormEventKind::CopyDataToClipboard:
        QGuiApplication::clipboard()->setText(Sentinel);
        ClickOnDataPage("CopyDataToClipboardButton");
        // Compares with the rows filled right now, so it has to come before the queue is flushed
        // and a further row can be written.
        invariants->CheckClipboard();
        break;
    case StormEventKind::ChangeNumberOfMeasurements:
        ChangeNumberOfMeasurements(event);
        break;
    }
    // Events of the storm's targets were checked as they ended; this covers the others.
    invariants->Check();
    if (!event.Posted) {
        // What the handlers' own dispatch left queued is handled, and checked event by event,
        // before the next event comes.
        QCoreApplication::sendPostedEvents();
    }
}

void EventStormTest::ShowPage(const char* pageName) {
    Control<QTabWidget>("PageControl1")->setCurrentWidget(Control(pageName));
}

void EventStormTest::DeliverMouse(const StormEvent& event) {
    if (!event.Posted) {
        // A participant presses on the experiment screen only while it is shown.
        ShowPage("TabItemExperiment");
    }
    QWidget* target = controls[event.Control];
    // isHidden tells of the control itself, not of its page, so a posted event still goes to a
    // control whose page is not in front.
    if (target->isHidden()) {
        target = controls.front(); // the panel lies under the hidden circle
    }
    // Worked out after the target is settled, since the panel's size may differ from the
    // control's: (0.5, 0.25) on a 66 by 120 control is (33, 30).
    const QPointF local(event.Where.x() * target->width(), event.Where.y() * target->height());
    // Set before the event is made, because Qt's buttons() includes the button being pressed and
    // leaves out the one being released. With left held, pressing right gives both; releasing left
    // then gives right alone.
    held.setFlag(event.Button, event.Kind != StormEventKind::MouseRelease);
    auto mouse =
        std::make_unique<QMouseEvent>(MouseEventType(event.Kind), local, target->mapToGlobal(local),
                                      event.Button, held, Qt::NoModifier);
    // postEvent takes ownership and deletes the event once handled, sendEvent does not, so the
    // pointer is given up only for posting.
    if (event.Posted) {
        QCoreApplication::postEvent(target, mouse.release());
    } else {
        QCoreApplication::sendEvent(target, mouse.get());
    }
}

// Only a running timer ticks. Precise timing's onset timer, when waiting, fires with the tick:
// the seed, not the machine's speed, decides when the circle shows.
void EventStormTest::DeliverTick(const StormEvent& event) {
    clock.Advance(event.ClockStep);
    for (const char* name : {"Timer1", "PreciseOnsetTimer"}) {
        // Asked anew for each timer, since a tick just sent to Timer1 may have started or stopped
        // the onset timer.
        auto* timer = form->findChild<QTimer*>(QString::fromLatin1(name));
        if (timer == nullptr || !timer->isActive()) {
            continue;
        }
        if (event.Posted) {
            // The id is taken now. QTimer ignores a timer event whose id is not its current one,
            // so a queued tick has no effect after the timer was stopped.
            QCoreApplication::postEvent(timer, new StormTick(timer->timerId()));
        } else {
            StormTick tick(timer->timerId());
            QCoreApplication::sendEvent(timer, &tick);
        }
    }
}

void EventStormTest::ClickOnDataPage(const char* buttonName) {
    ShowPage("TabItemData");
    QTest::mouseClick(Control(buttonName), Qt::LeftButton);
}

void EventStormTest::ChangeNumberOfMeasurements(const StormEvent& event) {
    const std::int32_t before = form->Session().Settings().Values().NumberOfMeasurements;
    messagesShown = 0;
    ShowPage("TabItemOptions");
    auto* edit = Control<QLineEdit>("NumberOfMeasurementsEdit");
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll(); // as a drag over the text would; the edit swallows Ctrl+A
    if (event.Entry.Keys.empty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(edit, QString::fromLatin1(event.Entry.Keys));
    }
    // Enter checks the value at once; leaving the edit checks it again.
    if (event.PressEnter) {
        QTest::keyClick(edit, Qt::Key_Return);
        CheckNumberEntry(event.Entry, before, "Enter");
    }
    if (!event.LeaveByPageSwitch) {
        Control("ShowInstructionsCheckBox")->setFocus(Qt::TabFocusReason);
    }
    ShowPage("TabItemExperiment");
    // messagesShown is not set back after Enter, so an entry refused there gives one message in
    // all and leaving the edit must add none.
    CheckNumberEntry(event.Entry, before, "leaving the edit");
}

// A refused entry leaves the number as it was, with one message; an accepted one takes it.
void EventStormTest::CheckNumberEntry(const NumberEntry& entry, std::int32_t before,
                                      const char* after) {
    const auto* edit = Control<QLineEdit>("NumberOfMeasurementsEdit");
    const std::int32_t now = form->Session().Settings().Values().NumberOfMeasurements;
    // With 5 before, an entry accepted as 20 needs the number 20, no message and "20" in the edit;
    // a refused one needs 5, one message and the edit back at "5".
    if (now != entry.Accepted.value_or(before) || messagesShown != (entry.Accepted ? 0 : 1) ||
        edit->text() != QString::number(now)) {
        invariants->Fail("after " + std::string(after) + " the number of measurements went from " +
                         std::to_string(before) + " to " + std::to_string(now) + " with " +
                         std::to_string(messagesShown) + " messages; the edit shows \"" +
                         edit->text().toStdString() + "\"");
    }
}

TEST_P(EventStormTest, EveryEventLeavesTableTimerClipboardAndButtonsConsistent) {
    const std::uint64_t seed = GetParam();
    SCOPED_TRACE("replay with KELVORA_STORM_SEED=" + std::to_string(seed));
    // Printed first, so that a crash still names its seed.
    std::cout << "[  storm   ] seed " << seed << " (replay with KELVORA_STORM_SEED=" << seed << ")"
              << std::endl;
    StormEventGenerator generator(seed);
    std::deque<std::string> recent;
    const auto started = std::chrono::steady_clock::now();
    int step = 0;
    for (; step < EventsPerSeed && !invariants->Failure(); ++step) {
        const StormEvent event = generator.Next();
        recent.push_back(Describe(event));
        if (recent.size() > RecentEventsShown) {
            recent.pop_front();
        }
        Deliver(event);
    }
    // Events posted near the end may still be queued; they are handled while the callbacks are
    // set, and a failure now is reported against the last step.
    QCoreApplication::sendPostedEvents();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // step already counts the failing event, so a failure in the first one reads event 1.
    if (const auto& failure = invariants->Failure()) {
        std::string events;
        for (const std::string& description : recent) {
            events += "\n  " + description;
        }
        FAIL() << "seed " << seed << ", event " << step << ": " << *failure
               << "\nlast events, the failing one last:" << events
               << "\nreplay with KELVORA_STORM_SEED=" << seed;
    }
    const StormCoverage& coverage = invariants->Coverage();
    std::cout << "[  storm   ] seed " << seed << ": " << step << " events in " << seconds << " s ("
              << static_cast<int>(step / seconds) << "/s), " << coverage.Checks << " checks, "
              << coverage.NestedEvents << " nested, " << coverage.StimuliShown << " stimuli, "
              << coverage.RowsWritten << " rows, " << coverage.RunsFinished << " runs finished\n";
    // A stream that never nested an event, showed a stimulus or finished a run would break no rule
    // and prove little.
    EXPECT_GT(coverage.NestedEvents, 0);
    EXPECT_GT(coverage.StimuliShown, 0);
    EXPECT_GT(coverage.RunsFinished, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EventStormTest, ::testing::ValuesIn(StormSeeds()),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

} // namespace
