/*
 * Compares the main form's widget tree with tables of what it should hold. ControlRows gives each
 * control's class and caption; PageRows gives each page's title, its direct children and its tab
 * order. The helpers turn the live tree into lists of object names, so a whole page is compared at
 * once and a failure shows both lists. Each test creates its own form through the fixture before
 * it looks up any control, and object names are the key throughout.
 */
#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include "MainFormFixture.h"
#include "app/widgets/SLHColorPicker.h"

namespace {

// Reads the text of labels and of all buttons, check boxes included. Any other kind gives a null
// string, which Qt treats as equal to "", so such rows have an empty caption.
QString CaptionOf(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    return {};
}

// Class is compared with the control's exact class name, namespace included, so a subclass of the
// named class does not pass.
struct ControlRow {
    const char* Name;
    const char* Class;
    const char* Caption;
};

// Where the controls sit is the text-fit tests' matter: inside their page, clear of each other,
// their texts whole, at three scales.
const std::vector<ControlRow> ControlRows{
    {"InstructionsLabel", "QLabel", "InstructionsLabel"},
    {"LeftButtonRoundImage", "kelvora::ImageControl", ""},
    {"RightButtonRoundImage", "kelvora::ImageControl", ""},
    {"CircleImage", "kelvora::ImageControl", ""},
    {"FixationPointImage", "kelvora::ImageControl", ""},
    {"DataStringGrid", "QTableView", ""},
    {"ClearDataTableButton", "QPushButton", "Start new measurement"},
    {"CopyDataToClipboardButton", "QPushButton", "Copy data to clipboard"},
    {"Label1", "QLabel",
     "Random delay time for stimulus show up after the first button is pressed"},
    {"Label4", "QLabel", "from"},
    {"Label5", "QLabel", "to"},
    {"DelayForStimulusShowupStartEdit", "QLineEdit", ""},
    {"Label2", "QLabel", "ms"},
    {"DelayForStimulusShowupEndEdit", "QLineEdit", ""},
    {"Label3", "QLabel", "ms"},
    {"Label6", "QLabel", "Number of measurements"},
    {"NumberOfMeasurementsEdit", "QLineEdit", ""},
    {"AutoViewDataTableCheckBox", "QCheckBox", "Auto view data table after the experiment"},
    {"ShowInstructionsCheckBox", "QCheckBox", "Show instructions"},
    {"ShowFixationPointCheckBox", "QCheckBox", "Show fixation point"},
    {"ShowVirtualMouseButtonsCheckBox", "QCheckBox", "Show virtual mouse buttons"},
    {"StimulusColorLabel", "QLabel", "Stimulus color"},
    {"StimulurSLHColorPicker", "kelvora::SLHColorPicker", ""},
    {"SaveRunsCheckBox", "QCheckBox", "Save each run to a file"},
    {"RunsFolderLabel", "QLabel", "Folder for the run files (empty: the default folder)"},
    {"RunsFolderEdit", "QLineEdit", ""},
    {"RunsFolderButton", "QPushButton", "..."},
    // Shown only for a folder where no run file can be made.
    {"RunsFolderStatusLabel", "QLabel", ""},
    {"SaveBidsCheckBox", "QCheckBox", "Also save each run into a BIDS dataset"},
    {"BidsFolderLabel", "QLabel", "Folder of the BIDS dataset (empty: the default folder)"},
    {"BidsFolderEdit", "QLineEdit", ""},
    {"BidsFolderButton", "QPushButton", "..."},
    {"PreciseTimingCheckBox", "QCheckBox", "Precise timing"},
    {"PreciseTimingExplanationLabel", "QLabel",
     "Onset at the shown frame, responses at their events"},
    // Precise timing is on by default; the offscreen platform has neither frame reports nor a
    // server clock.
    {"PreciseTimingStatusLabel", "QLabel",
     "In force: fallback onset (timer and repaint; no frame reports), handler stamps (no server "
     "clock that agrees)."},
    {"RunsSavingStatusLabel", "QLabel", ""},
    {"AboutMemo", "QPlainTextEdit", ""},
};

// Controls must match the page's complete list of direct children, so a widget added to a page
// needs an entry at its place here, even one that starts out hidden.
struct PageRow {
    const char* Name;
    const char* Title;
    std::vector<const char*> Controls; // the page's own controls, in stacking order
    std::vector<const char*> TabOrder; // the ones Tab moves through
};

// The rows stand in the order of the tabs. Tab order and stacking order may differ: on the options
// page NumberOfMeasurementsEdit comes before the check boxes in one and after the colour picker in
// the other. RunsFolderEdit and RunsFolderButton appear only in the tab order, because they are
// not direct children of the page; RunsFolderRow is.
const std::vector<PageRow> PageRows{
    {"TabItemExperiment", "Experiment", {"BackgroundBlackPanel"}, {}},
    {"TabItemData",
     "Data",
     {"DataStringGrid", "ClearDataTableButton", "CopyDataToClipboardButton", "CopyStatusLabel",
      "RunsSavingStatusLabel", "DataToolsPanel", "RunSummaryPanel"},
     {"DataStringGrid", "ClearDataTableButton", "CopyDataToClipboardButton"}},
    {"TabItemOptions",
     "Options",
     {"Label1",
      "Label4",
      "Label5",
      "DelayForStimulusShowupStartEdit",
      "Label2",
      "DelayForStimulusShowupEndEdit",
      "Label3",
      "Label6",
      "NumberOfMeasurementsEdit",
      "AutoViewDataTableCheckBox",
      "ShowInstructionsCheckBox",
      "ShowFixationPointCheckBox",
      "ShowVirtualMouseButtonsCheckBox",
      "StimulusColorLabel",
      "StimulurSLHColorPicker",
      "SaveRunsCheckBox",
      "RunsFolderLabel",
      "RunsFolderRow",
      "RunsFolderStatusLabel",
      "SaveBidsCheckBox",
      "BidsFolderLabel",
      "BidsFolderRow",
      "PreciseTimingCheckBox",
      "PreciseTimingExplanationLabel",
      "PreciseTimingStatusLabel"},
     {"DelayForStimulusShowupStartEdit", "DelayForStimulusShowupEndEdit",
      "AutoViewDataTableCheckBox", "ShowInstructionsCheckBox", "ShowFixationPointCheckBox",
      "StimulurSLHColorPicker", "NumberOfMeasurementsEdit", "ShowVirtualMouseButtonsCheckBox",
      "PreciseTimingCheckBox", "SaveRunsCheckBox", "RunsFolderEdit", "RunsFolderButton",
      "SaveBidsCheckBox", "BidsFolderEdit", "BidsFolderButton"}},
    {"TabItemAbout",
     "About",
     {"AboutMemo", "CheckTimingButton", "SensorCheckButton"},
     {"AboutMemo", "CheckTimingButton", "SensorCheckButton"}},
};

// Builds each QString from its C string, so the tables can stay plain literals and still compare
// with names from the form.
std::vector<QString> Names(const std::vector<const char*>& names) {
    return {names.begin(), names.end()};
}

std::vector<QString> ChildNames(const QWidget* parent) {
    std::vector<QString> names;
    // Only direct children are listed, in the order of the parent's child list, which Qt keeps as
    // the stacking order. What lies inside a child is left out and needs a call of its own.
    for (const QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        names.push_back(child->objectName());
    }
    return names;
}

// The page's controls in the order Tab visits them.
std::vector<QString> TabChain(QWidget* window, const QWidget* page,
                              const std::vector<QString>& controls) {
    std::vector<QString> chain;
    QWidget* widget = window;
    // The focus chain is a ring through the window's widgets, so the walk is over when it returns
    // to the window. The step comes before the test because the walk also starts at the window;
    // testing first would end it at once.
    do {
        widget = widget->nextInFocusChain();
        // Keeps widgets at any depth inside the page that accept Tab and are on the list. The
        // policy is tested by its bit because Qt::StrongFocus and Qt::WheelFocus include
        // Qt::TabFocus. Widgets that are not listed, such as the inner parts of a compound
        // control, are passed over, so a new control must be added to TabOrder for its place to be
        // checked.
        if (page->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) &&
            std::ranges::find(controls, widget->objectName()) != controls.end()) {
            chain.push_back(widget->objectName());
        }
    } while (widget != window);
    return chain;
}

} // namespace

// Goes through ControlRows and then checks a few properties the table has no column for: the
// read-only memo and the colour picker's starting values and hint formats.
TEST_F(MainFormTest, ControlsHaveTheirKindAndCaption) {
    CreateForm();
    EXPECT_EQ(Form().objectName(), "TMainForm");
    EXPECT_EQ(Form().windowTitle(), "Kelvora");
    EXPECT_EQ(Form().size(), QSize(642, 456));
    for (const ControlRow& row : ControlRows) {
        SCOPED_TRACE(row.Name);
        const QWidget* control = Control(row.Name);
        // A missing control ends the test here, with its name in the trace, because the lines
        // below dereference it.
        ASSERT_NE(control, nullptr);
        // Compares the characters of the two C strings; EXPECT_EQ would compare their addresses.
        EXPECT_STREQ(control->metaObject()->className(), row.Class);
        EXPECT_EQ(CaptionOf(control), row.Caption);
    }
    EXPECT_TRUE(Control<QPlainTextEdit>("AboutMemo")->isReadOnly());
    const auto* picker = Control<kelvora::SLHColorPicker>("StimulurSLHColorPicker");
    EXPECT_EQ(picker->Luminance(), 255);
    EXPECT_EQ(picker->MaxSaturation(), 255);
    EXPECT_EQ(picker->MaxLuminance(), 255);
    EXPECT_EQ(picker->HPickerHintFormat(), "Hue: %h");
    EXPECT_EQ(picker->SLPickerHintFormat(), "S: %s L: %l\rHex: %hex");
}

TEST_F(MainFormTest, PagesHoldTheirControlsInOrder) {
    CreateForm();
    const auto* pages = Control<QTabWidget>("PageControl1");
    // The page count must match before the loop, since the tab index is also used as the index
    // into PageRows.
    ASSERT_EQ(pages->count(), static_cast<int>(PageRows.size()));
    for (int index = 0; index < pages->count(); ++index) {
        const PageRow& row = PageRows[static_cast<std::size_t>(index)];
        SCOPED_TRACE(row.Name);
        QWidget* page = pages->widget(index);
        EXPECT_EQ(page->objectName(), row.Name);
        EXPECT_EQ(pages->tabText(index), row.Title);
        EXPECT_EQ(ChildNames(page), Names(row.Controls));
        // The expected order also serves as the filter, so this fails when a listed control is
        // missing from the chain, does not accept Tab, or comes at another place. For the
        // experiment page both lists are empty.
        EXPECT_EQ(TabChain(&Form(), page, Names(row.TabOrder)), Names(row.TabOrder));
    }
    // The panel's own children need this separate check, since the page's list stops at the panel.
    EXPECT_EQ(ChildNames(Control("BackgroundBlackPanel")),
              Names({"InstructionsLabel", "LeftButtonRoundImage", "RightButtonRoundImage",
                     "CircleImage", "FixationPointImage"}));
}

TEST_F(MainFormTest, TimerAndEmptyMainMenu) {
    CreateForm();
    // Looked up with findChild because a QTimer is no widget. The result is null when no timer has
    // that name, hence the assertion before its use.
    const auto* timer = Form().findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 20);
    // Checked besides the interval because Qt's default timers are coarse and may stray from their
    // interval by some percent.
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(timer->isActive());

    auto* menu = Control<QMenuBar>("MainMenu");
    // QMainWindow::menuBar() creates an empty bar when none is set, so a check for null would
    // always pass. Comparing it with the named menu shows that this very bar is the window's.
    EXPECT_EQ(Form().menuBar(), menu);
    EXPECT_TRUE(menu->actions().isEmpty());
}

// The page control fills the window and the panel its page, whatever their design sizes.
TEST_F(MainFormTest, AlignedControlsFillTheirParents) {
    CreateForm();
    // Geometry is read only after showing, when the layouts have given the widgets their sizes.
    ShowAtDesignSize();
    const auto* pages = Control<QTabWidget>("PageControl1");
    EXPECT_EQ(Form().centralWidget(), pages);
    // The same size as the whole form, starting at its top left corner: the empty menu bar takes
    // no height from the pages.
    EXPECT_EQ(pages->geometry(), QRect(0, 0, 642, 456));
    const QWidget* experiment = Control("TabItemExperiment");
    // The panel's geometry is in its parent's coordinates, and the page's rect() starts at 0, 0 in
    // those same coordinates, so equality means that it fills the page without a margin.
    EXPECT_EQ(Control("BackgroundBlackPanel")->geometry(), experiment->rect());
}
