/*
 * Checks the settings file in both directions: what the window shows for a given file, and what
 * closing the window writes. The table-driven test only creates the window and compares its
 * controls with a row. The others close the window and compare the file byte for byte; where they
 * changed something on the page first, they also build a second window on the same file to see
 * that the change is read back.
 */
#include <cstdint>
#include <ostream>
#include <string>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "OptionsPageFixture.h"
#include "app/widgets/SLHColorPicker.h"

namespace {

struct AppliedRow {
    const char* Name;
    const char* SettingsLines; // null: no settings file
    bool ShowInstructions;
    bool ShowFixationPoint;
    bool AutoViewDataTable;
    bool ShowVirtualMouseButtons;
    // Red is the lowest byte and blue the highest: clRed gives 0x0000FF, and $000080FF is red 0xFF
    // with green 0x80.
    std::int32_t Color;
};

// Test lists show the row by its name.
void PrintTo(const AppliedRow& row, std::ostream* out) {
    *out << row.Name;
}

// NoFile fixes the defaults, and EverySwitchTurned reverses all four switches so that no default
// can pass for a value read. In SpelledOutBooleansReadFalse the word "true" turns off
// show_instructions, which is on by default, so the text is read as false and not skipped; "yes"
// leaves the mouse buttons at false, which is also their default.
const AppliedRow AppliedRows[] = {
    {"NoFile", nullptr, true, true, true, false, 0xFFFFFF},
    {"EverySwitchTurned",
     "show_instructions=0\nshow_fixation_point=0\nauto_view_data_table=0\n"
     "show_virtual_mouse_buttons=1\nstimulus_color=clRed\n",
     false, false, false, true, 0x0000FF},
    {"HexadecimalColour", "stimulus_color=$000080FF\n", true, true, true, false, 0x0080FF},
    {"DecimalColour", "stimulus_color=65280\n", true, true, true, false, 0x00FF00},
    {"ColourNameInOtherCase", "stimulus_color=CLNAVY\n", true, true, true, false, 0x800000},
    {"SpelledOutBooleansReadFalse", "show_instructions=true\nshow_virtual_mouse_buttons=yes\n",
     false, true, true, false, 0xFFFFFF},
    {"NoRgbColourGivesWhite", "stimulus_color=clNone\n", true, true, true, false, 0xFFFFFF},
};

class SettingsAppliedTest : public OptionsPageTest,
                            public testing::WithParamInterface<AppliedRow> {};

TEST_P(SettingsAppliedTest, BoxesVisibilityAndColourFollowTheFile) {
    const AppliedRow& row = GetParam();
    CreateForm(row.SettingsLines);

    EXPECT_EQ(Control<QCheckBox>("ShowInstructionsCheckBox")->isChecked(), row.ShowInstructions);
    EXPECT_EQ(Control<QCheckBox>("ShowFixationPointCheckBox")->isChecked(), row.ShowFixationPoint);
    EXPECT_EQ(Control<QCheckBox>("AutoViewDataTableCheckBox")->isChecked(), row.AutoViewDataTable);
    EXPECT_EQ(Control<QCheckBox>("ShowVirtualMouseButtonsCheckBox")->isChecked(),
              row.ShowVirtualMouseButtons);
    // This test does not show the window, so isVisible would be false whatever the settings;
    // isHidden tells whether the control itself is hidden.
    EXPECT_EQ(!Control("InstructionsLabel")->isHidden(), row.ShowInstructions);
    EXPECT_EQ(!Control("FixationPointImage")->isHidden(), row.ShowFixationPoint);
    EXPECT_EQ(!Control("LeftButtonRoundImage")->isHidden(), row.ShowVirtualMouseButtons);
    EXPECT_EQ(!Control("RightButtonRoundImage")->isHidden(), row.ShowVirtualMouseButtons);
    EXPECT_EQ(Control<kelvora::SLHColorPicker>("StimulurSLHColorPicker")->SelectedColor(),
              row.Color);
}

INSTANTIATE_TEST_SUITE_P(Options, SettingsAppliedTest, testing::ValuesIn(AppliedRows),
                         [](const testing::TestParamInfo<AppliedRow>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(OptionsPageTest, FirstCloseWithoutChangesWritesOnlyTheColour) {
    CreateForm();
    Form().close();
    // 16777215 is 0xFFFFFF, the white that a missing file gives; the switches and numbers still at
    // their defaults are left out.
    EXPECT_EQ(SettingsFileContent(), QByteArray("[Kelvora]\r\nstimulus_color=16777215\r\n"));
}

// Changes made on the page are written in the order of the keys and hold at the next start.
TEST_F(OptionsPageTest, ChangesOnThePageHoldAcrossARestart) {
    CreateForm();
    ShowOptionsPage();
    auto* instructions = Control<QCheckBox>("ShowInstructionsCheckBox");
    // Near the left edge: the box is stretched, its centre lies outside the clickable part.
    QTest::mouseClick(instructions, Qt::LeftButton, {}, QPoint(8, instructions->height() / 2));
    ASSERT_FALSE(instructions->isChecked());
    QLineEdit* number = Edit(kelvora::OptionsEdit::NumberOfMeasurements);
    TypeInto(number, QStringLiteral("50"));
    // Leaving the edit runs its check, which accepts 50 because it lies from 1 to 1000; a refusal
    // would have left a message.
    LeaveBy(Leave::Tab, number);
    ASSERT_TRUE(messages.isEmpty());

    Form().close();
    EXPECT_EQ(SettingsFileContent(), QByteArray("[Kelvora]\r\n"
                                                "number_of_measurements=50\r\n"
                                                "show_instructions=0\r\n"
                                                "stimulus_color=16777215\r\n"));

    RestartForm();
    // Only the 50 comes from the file; 1000 and 10000 are the defaults, as their keys were not
    // written.
    EXPECT_EQ(Values(), SettingsTriple(50, 1000, 10000));
    EXPECT_FALSE(Control<QCheckBox>("ShowInstructionsCheckBox")->isChecked());
    EXPECT_TRUE(Control("InstructionsLabel")->isHidden());
    ShowOptionsPage();
    EXPECT_EQ(Edit(kelvora::OptionsEdit::NumberOfMeasurements)->text(), "50");
}

} // namespace

struct SavingRow {
    const char* CheckBox;
    const char* FolderEdit;
    bool OnByDefault;
    const char* Folder;
    const char* File;
};

TEST_F(OptionsPageTest, SavingSetOnThePageHoldsAcrossARestart) {
    const SavingRow rows[] = {
        {"SaveRunsCheckBox", "RunsFolderEdit", true, "/data/Kelvora runs",
         "[Kelvora]\r\nsave_runs=0\r\nstimulus_color=16777215\r\nruns_folder=/data/Kelvora "
         "runs\r\n"},
        {"SaveBidsCheckBox", "BidsFolderEdit", false, "/data/study one",
         "[Kelvora]\r\nsave_bids=1\r\nstimulus_color=16777215\r\nbids_folder=/data/study one\r\n"},
    };
    for (const SavingRow& row : rows) {
        SCOPED_TRACE(row.CheckBox);
        CreateForm();
        ShowOptionsPage();
        auto* save = Control<QCheckBox>(row.CheckBox);
        auto* folder = Control<QLineEdit>(row.FolderEdit);
        ASSERT_EQ(save->isChecked(), row.OnByDefault);
        ASSERT_EQ(folder->text(), "");
        // The click reverses the default, so the key appears in the file: save_runs goes from on
        // to 0, save_bids from off to 1.
        save->click();
        folder->setFocus();
        QTest::keyClicks(folder, QString::fromUtf8(row.Folder));

        Form().close();
        EXPECT_EQ(SettingsFileContent(), QByteArray(row.File));

        RestartForm();
        // RestartForm deleted the old widgets, so save and folder must not be used from here on
        // and the controls are looked up again.
        EXPECT_EQ(Control<QCheckBox>(row.CheckBox)->isChecked(), !row.OnByDefault);
        EXPECT_EQ(Control<QLineEdit>(row.FolderEdit)->text(), row.Folder);
        // CreateForm without lines leaves an existing file alone, so the next row would otherwise
        // start from this row's settings and find its keys in the file compared.
        QFile::remove(SettingsFilePath());
    }
}
