/*
 * Follows the storm's events as they start and end, and checks after them that the run, the
 * results table and the virtual buttons agree. EventStarts and EventEnds keep the target events in
 * progress on a stack, so that one starting inside another counts as nested; Check runs as each of
 * them ends. RunViolation compares the engine with the state remembered from the previous check,
 * so two changes between checks would look like a jump. The first failure is kept and ends further
 * checks. The pointers lead into the window, which must exist while checks run.
 */
#include "StormInvariants.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "StormTick.h"
#include "app/MainWindow.h"
#include "app/RunSession.h"
#include "app/ResultsTableModel.h"
#include "app/widgets/ImageControl.h"

namespace {

const QString RearmCaption = QStringLiteral(
    "Press left mouse button. \r\nKeep left mouse button pressed \r\nuntil circle shows up. \r\n"
    "Then release left mouse button and press right \r\nmouse button as quickly as you can.");
const QString CompletedCaption = QStringLiteral(
    "Reaction time measurements completed. \r\nUse data table to view measured data.");
const std::array<QString, 3> Titles{QStringLiteral("Number"), QStringLiteral("Stimulus"),
                                    QStringLiteral("2nd button")};

// Width by height; a pressed button grows about its centre, and the even numbers halve without
// loss.
constexpr QSize NormalButton(66, 120);
constexpr QSize PressedButton(86, 156);
// The layout puts both virtual buttons' centres 130 pixels above the window's bottom edge.
constexpr int ButtonCenterAboveBottom = 130;

bool IsMouseButtonEvent(const QEvent* event) {
    return event->type() == QEvent::MouseButtonPress ||
           event->type() == QEvent::MouseButtonDblClick ||
           event->type() == QEvent::MouseButtonRelease;
}

// Line ends and tabs made visible, so that two texts can be compared in a message.
std::string Shown(const QString& text) {
    QString shown = text;
    shown.replace('\t', QStringLiteral("\\t")).replace('\r', QStringLiteral("\\r"));
    shown.replace('\n', QStringLiteral("\\n"));
    return '"' + shown.toStdString() + '"';
}

std::string Shown(const QRect& rect) {
    std::ostringstream text;
    text << rect.width() << 'x' << rect.height() << " at (" << rect.x() << ", " << rect.y() << ')';
    return text.str();
}

} // namespace

// The model comes from grid, so grid must be declared before model in the class: members are
// initialised in the order of their declaration.
StormInvariants::StormInvariants(kelvora::MainWindow& window, std::vector<QObject*> stormTargets)
    : form(window), pages(form.findChild<QTabWidget*>(QStringLiteral("PageControl1"))),
      experimentPage(form.findChild<QWidget*>(QStringLiteral("TabItemExperiment"))),
      instructions(form.findChild<QLabel*>(QStringLiteral("InstructionsLabel"))),
      circle(form.findChild<QWidget*>(QStringLiteral("CircleImage"))),
      grid(form.findChild<QTableView*>(QStringLiteral("DataStringGrid"))),
      model(qobject_cast<const kelvora::ResultsTableModel*>(grid->model())),
      timer(form.findChild<QTimer*>(QStringLiteral("Timer1"))),
      // The layout centres the buttons 63 pixels left and right of the window's middle.
      virtualButtons{{
          {form.findChild<kelvora::ImageControl*>(QStringLiteral("LeftButtonRoundImage")), -63},
          {form.findChild<kelvora::ImageControl*>(QStringLiteral("RightButtonRoundImage")), 63},
      }},
      targets(std::move(stormTargets)) {}

// Must answer alike at the start and the end of an event, or the stack of deliveries gets out of
// step. Of timer events only a StormTick to Timer1 counts; the onset timer's ticks are covered by
// the Check that Deliver makes.
bool StormInvariants::IsStormTarget(const QObject* receiver, const QEvent* event) const {
    if (event->type() == QEvent::Timer) {
        return receiver == timer && dynamic_cast<const StormTick*>(event) != nullptr;
    }
    return IsMouseButtonEvent(event) &&
           std::find(targets.begin(), targets.end(), receiver) != targets.end();
}

StormInvariants::VirtualButtonTrack* StormInvariants::TrackOf(const QObject* receiver) {
    for (VirtualButtonTrack& button : virtualButtons) {
        if (button.Image == receiver) {
            return &button;
        }
    }
    return nullptr;
}

// Seen however deeply nested: a stimulus may show and be released between two checks.
void StormInvariants::NoteStimulus(const QObject* receiver, const QEvent* event) {
    if (form.Session().Engine().StimulusShown() ||
        (receiver == circle && event->type() == QEvent::Show)) {
        // The flag is only raised here and stays up until RunViolation takes it, so a stimulus
        // that came and went is not lost.
        stimulusSeenSinceCheck = true;
    }
}

void StormInvariants::EventStarts(QObject* receiver, QEvent* event) {
    // Comes before the filter, because an event that is no storm target, such as the circle's
    // Show, can tell of a stimulus.
    NoteStimulus(receiver, event);
    if (!IsStormTarget(receiver, event)) {
        return;
    }
    if (!inProgress.empty()) {
        ++coverage.NestedEvents;
    }
    Delivery delivery{TrackOf(receiver), 0};
    if (delivery.Button != nullptr && IsMouseButtonEvent(event)) {
        // Numbers the mouse events of one button, so that only the latest decides its look. If
        // release 5 runs nested in press 4, it ends first and sets LastDone; press 4 then ends, no
        // longer matches Started, and the button must still look released.
        delivery.Number = ++delivery.Button->Started;
        delivery.Button->LastWasPress = event->type() != QEvent::MouseButtonRelease;
        delivery.Button->LastDone = false;
    }
    inProgress.push_back(delivery);
}

void StormInvariants::EventEnds(QObject* receiver, QEvent* event) {
    NoteStimulus(receiver, event);
    if (!IsStormTarget(receiver, event)) {
        return;
    }
    // Handlers nest strictly, so the event ending is the one started last.
    const Delivery delivery = inProgress.back();
    inProgress.pop_back();
    if (delivery.Button != nullptr && delivery.Number == delivery.Button->Started) {
        delivery.Button->LastDone = true;
    }
    // Runs for nested events too, so the rules must also hold while an outer handler is half done.
    Check();
}

void StormInvariants::Check() {
    if (failure) {
        return;
    }
    ++coverage.Checks;
    // Goes first because it also brings the remembered run state up to date; the other two only
    // read.
    failure = RunViolation();
    if (!failure) {
        failure = TableViolation();
    }
    if (!failure) {
        failure = VirtualButtonViolation();
    }
}

void StormInvariants::Fail(const std::string& what) {
    if (!failure) {
        failure = what;
    }
}

// Whether a run is active follows from the events alone: "Start new measurement" starts one,
// and only the measurement that passes the number of measurements ends it. A row needs a
// stimulus shown in its trial and ended by the left release.
std::optional<std::string> StormInvariants::RunViolation() {
    const kelvora::TrialEngine& engine = form.Session().Engine();
    const std::int32_t number = engine.MeasurementNumber();
    const std::int32_t measurements = form.Session().Settings().Values().NumberOfMeasurements;
    const bool active = timer->isActive();
    // The flag is cleared only when no stimulus is shown now. While one is shown it stays up, and
    // the next check, made after the release has ended the stimulus, still finds it.
    if (engine.StimulusShown() || std::exchange(stimulusSeenSinceCheck, false)) {
        stimulusInTrial = true;
    } else if (engine.FirstButtonDown()) {
        stimulusInTrial = false; // a trial still waiting for its stimulus has shown none
    }
    std::ostringstream violation;
    // Valid for one check, in which the number is held to 1 instead of being compared with the
    // previous one.
    if (rearmExpected) {
        rearmExpected = false;
        if (number != 1 || !active || pages->currentWidget() != experimentPage ||
            instructions->text() != RearmCaption) {
            violation << "\"Start new measurement\" left MeasurementNumber " << number
                      << ", the timer " << (active ? "on" : "off") << ", page "
                      << pages->currentWidget()->objectName().toStdString() << ", caption "
                      << Shown(instructions->text());
        }
    } else if (runActive) {
        // One more means that the row of the previous number was written. With 5 measurements,
        // going from 4 to 5 must leave the timer on and going from 5 to 6 must leave it off.
        if (number == measurementNumber + 1) {
            ++coverage.RowsWritten;
            const bool measured = stimulusInTrial && !engine.StimulusShown();
            stimulusInTrial = false;
            if (!measured) {
                violation << "row " << measurementNumber << " was written "
                          << (engine.StimulusShown() ? "while its stimulus is still shown"
                                                     : "without a stimulus shown in its trial");
            } else if (active == (number > measurements)) {
                violation << "after a measurement MeasurementNumber is " << number
                          << " of NumberOfMeasurements " << measurements << ", yet the timer is "
                          << (active ? "on" : "off");
            }
        } else if (number != measurementNumber) {
            violation << "MeasurementNumber went from " << measurementNumber << " to " << number
                      << " in one event";
        } else if (!active) {
            violation << "the timer went off without a measurement, MeasurementNumber " << number;
        }
    } else if (number != measurementNumber || active) {
        violation << "after the run had finished MeasurementNumber went from " << measurementNumber
                  << " to " << number << " and the timer is " << (active ? "on" : "off");
    }
    // tellp() is 0 while nothing was written, which means no violation so far; the caption is
    // looked at only then, so the first finding stands alone.
    if (violation.tellp() == 0 && !active) {
        if (instructions->text() != CompletedCaption) {
            violation << "no run is active, yet the caption is " << Shown(instructions->text());
        } else if (!circle->isHidden()) {
            violation << "no run is active, yet the circle is shown";
        }
    }
    // Compares with the previous check, so the updates below have to stay after these counts. A
    // stimulus that came and went between two checks is not in StimuliShown.
    if (runActive && !active) {
        ++coverage.RunsFinished;
    }
    if (!stimulusShown && engine.StimulusShown()) {
        ++coverage.StimuliShown;
    }
    stimulusShown = engine.StimulusShown();
    runActive = active;
    measurementNumber = number;
    if (violation.tellp() == 0) {
        return std::nullopt;
    }
    return violation.str();
}

QString StormInvariants::Cell(int column, int row) const {
    // Rows count from 1 here and from 0 in the model, so Cell(0, 1) reads the model's row 0.
    return model->index(row - 1, column).data().toString();
}

std::optional<std::string> StormInvariants::TableViolation() const {
    const int rows = model->rowCount();
    const std::int32_t number = form.Session().Engine().MeasurementNumber();
    std::ostringstream violation;
    // The table counts one row more than the model: 6 there go with 5 in the model and 5 in the
    // grid.
    if (rows != model->Table().RowCount() - 1 || grid->verticalHeader()->count() != rows) {
        violation << "the table has " << model->Table().RowCount() - 1 << " data rows, its model "
                  << rows << ", the grid shows " << grid->verticalHeader()->count();
        return violation.str();
    }
    if (model->columnCount() != 3 || grid->horizontalHeader()->count() != 3) {
        violation << "the grid shows " << grid->horizontalHeader()->count() << " columns";
        return violation.str();
    }
    for (int column = 0; column < 3; ++column) {
        const QString title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        if (title != Titles[column]) {
            violation << "column " << column << " is titled " << Shown(title);
            return violation.str();
        }
    }
    // The number is one above the count of filled rows, so 5 data rows allow 1 to 6, where 6 means
    // a full table.
    if (number < 1 || number - 1 > rows) {
        violation << "MeasurementNumber " << number << " lies outside the table's " << rows
                  << " data rows";
        return violation.str();
    }
    for (int row = 1; row <= rows; ++row) {
        // With MeasurementNumber 3, rows 1 and 2 must have text in every column and their own
        // number in the first; from row 3 on the cells must be empty.
        const bool filled = row < number;
        for (int column = 0; column < 3; ++column) {
            const QString text = Cell(column, row);
            const bool wrong = filled
                                   ? text.isEmpty() || (column == 0 && text != QString::number(row))
                                   : !text.isEmpty();
            if (wrong) {
                violation << "with MeasurementNumber " << number << " row " << row << " column "
                          << column << " holds " << Shown(text);
                return violation.str();
            }
        }
    }
    return std::nullopt;
}

// A virtual button shows the last press or release it reported once that one has been handled,
// centred where the layout put it.
std::optional<std::string> StormInvariants::VirtualButtonViolation() const {
    for (const VirtualButtonTrack& button : virtualButtons) {
        // While an event of this button is still being handled, its look may be the old or the new
        // one.
        if (!button.LastDone) {
            continue;
        }
        const QSize size = button.LastWasPress ? PressedButton : NormalButton;
        const int centerX = form.width() / 2 + button.CenterOffsetX;
        const int centerY = form.height() - ButtonCenterAboveBottom;
        // In a window of 1000 by 800 the left button's centre is (437, 670); pressed it fills 86
        // by 156 from (394, 592), released 66 by 120 from (404, 610).
        const QRect expected(centerX - size.width() / 2, centerY - size.height() / 2, size.width(),
                             size.height());
        if (button.Image->geometry() != expected || button.Image->Picture().size() != size) {
            std::ostringstream violation;
            violation << button.Image->objectName().toStdString() << " after its last "
                      << (button.LastWasPress ? "press" : "release") << " is "
                      << Shown(button.Image->geometry()) << " with a picture of "
                      << button.Image->Picture().width() << 'x' << button.Image->Picture().height()
                      << ", expected " << Shown(expected);
            return violation.str();
        }
    }
    return std::nullopt;
}

void StormInvariants::CheckClipboard() {
    QString expected;
    // Stops before MeasurementNumber, whose row is not filled yet; at 1 the loop does not run and
    // an empty clipboard text is expected.
    for (int row = 1; row < form.Session().Engine().MeasurementNumber(); ++row) {
        expected +=
            Cell(0, row) + '\t' + Cell(1, row) + '\t' + Cell(2, row) + QStringLiteral(" \r\n");
    }
    const QString text = QGuiApplication::clipboard()->text();
    if (text != expected) {
        Fail("the clipboard holds " + Shown(text) + " but the filled rows are " + Shown(expected));
    }
}
