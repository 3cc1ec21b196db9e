#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRect>
#include <QTabWidget>
#include <QTimer>

#include "MainFormFixture.h"
#include "app/widgets/SLHColorPicker.h"

namespace {

QString CaptionOf(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    return {};
}

// What of a control's design box holds once its page is fitted to the texts in the font in use.
enum class Kept {
    Box,    // place and size
    Corner, // its top-left corner; the size is the text's
    Column, // left edge and size; it may move down below a text grown into it
    Left,   // its left edge; below a text grown into it, the size the text's
};

struct ControlRow {
    const char* Name;
    const char* Class;
    QRect Geometry; // Left, Top, Width, Height
    const char* Caption;
    Kept Keeps = Kept::Box;
};

void ExpectDesignKept(const QRect& shown, const QRect& design, Kept kept) {
    switch (kept) {
    case Kept::Box:
        EXPECT_EQ(shown, design);
        break;
    case Kept::Corner:
        EXPECT_EQ(shown.topLeft(), design.topLeft());
        break;
    case Kept::Column:
        EXPECT_EQ(shown.x(), design.x());
        EXPECT_GE(shown.y(), design.y());
        EXPECT_EQ(shown.size(), design.size());
        break;
    case Kept::Left:
        EXPECT_EQ(shown.x(), design.x());
        EXPECT_GE(shown.y(), design.y());
        break;
    }
}

// Positions as designed; the images already have the sizes their pictures gave them at creation.
// Push buttons keep their design size while their texts fit it.
const std::vector<ControlRow> ControlRows{
    {"InstructionsLabel", "QLabel", {17, 25, 90, 15}, "InstructionsLabel"},
    {"LeftButtonRoundImage", "kelvora::ImageControl", {92, 253, 66, 120}, ""},
    {"RightButtonRoundImage", "kelvora::ImageControl", {220, 249, 66, 120}, ""},
    {"CircleImage", "kelvora::ImageControl", {288, 160, 200, 200}, ""},
    {"FixationPointImage", "kelvora::ImageControl", {275, 140, 10, 10}, ""},
    {"DataStringGrid", "QTableView", {8, 56, 248, 369}, ""},
    {"ClearDataTableButton", "QPushButton", {8, 16, 192, 33}, "Start new measurement"},
    {"CopyDataToClipboardButton", "QPushButton", {216, 16, 184, 33}, "Copy data to clipboard"},
    {"Label1",
     "QLabel",
     {3, 8, 380, 15},
     "Random delay time for stimulus show up after the first button is pressed",
     Kept::Corner},
    {"Label4", "QLabel", {3, 32, 26, 15}, "from", Kept::Corner},
    {"Label5", "QLabel", {128, 32, 11, 15}, "to", Kept::Corner},
    {"DelayForStimulusShowupStartEdit", "QLineEdit", {3, 48, 65, 23}, ""},
    {"Label2", "QLabel", {80, 56, 16, 15}, "ms", Kept::Corner},
    {"DelayForStimulusShowupEndEdit", "QLineEdit", {128, 48, 65, 23}, ""},
    {"Label3", "QLabel", {200, 56, 16, 15}, "ms", Kept::Corner},
    {"Label6", "QLabel", {3, 88, 139, 15}, "Number of measurements", Kept::Corner},
    {"NumberOfMeasurementsEdit", "QLineEdit", {3, 112, 65, 23}, ""},
    {"AutoViewDataTableCheckBox",
     "QCheckBox",
     {3, 152, 236, 19},
     "Auto view data table after the experiment",
     Kept::Corner},
    {"ShowInstructionsCheckBox", "QCheckBox", {2, 176, 112, 19}, "Show instructions", Kept::Corner},
    {"ShowFixationPointCheckBox",
     "QCheckBox",
     {2, 200, 121, 19},
     "Show fixation point",
     Kept::Corner},
    {"ShowVirtualMouseButtonsCheckBox",
     "QCheckBox",
     {0, 228, 166, 19},
     "Show virtual mouse buttons",
     Kept::Corner},
    {"StimulusColorLabel", "QLabel", {9, 256, 76, 15}, "Stimulus color", Kept::Corner},
    {"StimulurSLHColorPicker", "kelvora::SLHColorPicker", {9, 269, 185, 163}, "", Kept::Column},
    {"SaveRunsCheckBox", "QCheckBox", {300, 236, 170, 19}, "Save each run to a file", Kept::Left},
    {"RunsFolderLabel",
     "QLabel",
     {300, 262, 334, 15},
     "Folder for the run files (empty: the default folder)",
     Kept::Left},
    {"RunsFolderEdit", "QLineEdit", {300, 280, 299, 23}, "", Kept::Column},
    {"RunsFolderButton", "QPushButton", {604, 280, 30, 23}, "...", Kept::Left},
    {"PreciseTimingCheckBox", "QCheckBox", {300, 152, 104, 19}, "Precise timing", Kept::Corner},
    {"PreciseTimingExplanationLabel",
     "QLabel",
     {420, 154, 270, 15},
     "Onset at the shown frame, responses at their events",
     Kept::Corner},
    {"PreciseTimingStatusLabel",
     "QLabel",
     {300, 176, 334, 45},
     "Off: the disc shows on the 20 ms tick, times are taken in the handlers.",
     Kept::Corner},
    {"RunsSavingStatusLabel", "QLabel", {264, 56, 360, 60}, "", Kept::Corner},
    {"AboutMemo", "QPlainTextEdit", {0, 0, 634, 428}, ""},
};

struct PageRow {
    const char* Name;
    const char* Title;
    std::vector<const char*> Controls; // the page's own controls, in stacking order
    std::vector<const char*> TabOrder; // the ones Tab moves through
};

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
      "RunsFolderEdit",
      "RunsFolderButton",
      "PreciseTimingCheckBox",
      "PreciseTimingExplanationLabel",
      "PreciseTimingStatusLabel"},
     {"DelayForStimulusShowupStartEdit", "DelayForStimulusShowupEndEdit",
      "AutoViewDataTableCheckBox", "ShowInstructionsCheckBox", "ShowFixationPointCheckBox",
      "StimulurSLHColorPicker", "NumberOfMeasurementsEdit", "ShowVirtualMouseButtonsCheckBox",
      "PreciseTimingCheckBox", "SaveRunsCheckBox", "RunsFolderEdit", "RunsFolderButton"}},
    {"TabItemAbout",
     "About",
     {"AboutMemo", "CheckTimingButton"},
     {"AboutMemo", "CheckTimingButton"}},
};

std::vector<QString> Names(const std::vector<const char*>& names) {
    return {names.begin(), names.end()};
}

std::vector<QString> ChildNames(const QWidget* parent) {
    std::vector<QString> names;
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
    do {
        widget = widget->nextInFocusChain();
        if (page->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) &&
            std::ranges::find(controls, widget->objectName()) != controls.end()) {
            chain.push_back(widget->objectName());
        }
    } while (widget != window);
    return chain;
}

} // namespace

TEST_F(MainFormTest, ControlsHaveTheirDesignedKindPlaceAndCaption) {
    CreateForm();
    EXPECT_EQ(Form().objectName(), "TMainForm");
    EXPECT_EQ(Form().windowTitle(), "Kelvora");
    EXPECT_EQ(Form().size(), QSize(642, 456));
    for (const ControlRow& row : ControlRows) {
        SCOPED_TRACE(row.Name);
        const QWidget* control = Control(row.Name);
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), row.Class);
        ExpectDesignKept(control->geometry(), row.Geometry, row.Keeps);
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
    ASSERT_EQ(pages->count(), static_cast<int>(PageRows.size()));
    for (int index = 0; index < pages->count(); ++index) {
        const PageRow& row = PageRows[static_cast<std::size_t>(index)];
        SCOPED_TRACE(row.Name);
        QWidget* page = pages->widget(index);
        EXPECT_EQ(page->objectName(), row.Name);
        EXPECT_EQ(pages->tabText(index), row.Title);
        EXPECT_EQ(ChildNames(page), Names(row.Controls));
        EXPECT_EQ(TabChain(&Form(), page, Names(row.Controls)), Names(row.TabOrder));
    }
    EXPECT_EQ(ChildNames(Control("BackgroundBlackPanel")),
              Names({"InstructionsLabel", "LeftButtonRoundImage", "RightButtonRoundImage",
                     "CircleImage", "FixationPointImage"}));
}

TEST_F(MainFormTest, TimerAndEmptyMainMenu) {
    CreateForm();
    const auto* timer = Form().findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 20);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(timer->isActive());

    auto* menu = Control<QMenuBar>("MainMenu");
    EXPECT_EQ(Form().menuBar(), menu);
    EXPECT_TRUE(menu->actions().isEmpty());
}

// The page control fills the window and the panel its page, whatever their design sizes.
TEST_F(MainFormTest, AlignedControlsFillTheirParents) {
    CreateForm();
    ShowAtDesignSize();
    const auto* pages = Control<QTabWidget>("PageControl1");
    EXPECT_EQ(Form().centralWidget(), pages);
    EXPECT_EQ(pages->geometry(), QRect(0, 0, 642, 456));
    const QWidget* experiment = Control("TabItemExperiment");
    EXPECT_EQ(Control("BackgroundBlackPanel")->geometry(), experiment->rect());
}
