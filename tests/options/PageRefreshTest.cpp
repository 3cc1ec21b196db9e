#include <QCheckBox>
#include <QLineEdit>

#include "OptionsPageFixture.h"

using kelvora::OptionsEdit;

namespace {

constexpr const char* OutOfOrderSettings = "number_of_measurements=5000\n"
                                           "delay_for_stimulus_showup_start=5000\n"
                                           "delay_for_stimulus_showup_end=2000\n"
                                           "show_fixation_point=0\n";

// Values out of order and out of the edits' ranges are shown as they are, without a check; the
// two boxes follow the controls' own visibility, not whether the hidden Experiment page shows them.
TEST_F(OptionsPageTest, ShowingThePageFillsItWithoutChecking) {
    CreateForm(OutOfOrderSettings);
    ASSERT_TRUE(Control<QCheckBox>("ShowInstructionsCheckBox")->isChecked());
    ASSERT_FALSE(Control<QCheckBox>("ShowFixationPointCheckBox")->isChecked());
    Control("InstructionsLabel")->setVisible(false);
    Control("FixationPointImage")->setVisible(true);

    ShowOptionsPage();

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Edit(OptionsEdit::NumberOfMeasurements)->text(), "5000");
    EXPECT_EQ(Edit(OptionsEdit::DelayForStimulusShowupStart)->text(), "5000");
    EXPECT_EQ(Edit(OptionsEdit::DelayForStimulusShowupEnd)->text(), "2000");
    EXPECT_EQ(Values(), SettingsTriple(5000, 5000, 2000));
    EXPECT_FALSE(Control<QCheckBox>("ShowInstructionsCheckBox")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("ShowFixationPointCheckBox")->isChecked());
}

// Text left from typing is replaced by the value each time the page is shown again.
TEST_F(OptionsPageTest, ShowingThePageAgainRewritesTheEdits) {
    CreateForm();
    ShowOptionsPage();
    QLineEdit* edit = Edit(OptionsEdit::NumberOfMeasurements);
    TypeInto(edit, QStringLiteral("007"));
    LeaveBy(Leave::FocusOther, edit);
    ASSERT_EQ(edit->text(), "007");

    ShowPage("TabItemData");
    ShowPage("TabItemOptions");

    EXPECT_EQ(edit->text(), "7");
    EXPECT_TRUE(messages.isEmpty());
}

// A control that moves the focus while the page is being filled, as a check box's change
// handler could, takes it out of edits whose text is still the old one: no check may run then.
// Once the page is filled, leaving an edit checks it again.
TEST_F(OptionsPageTest, ExitChecksAreDetachedWhileThePageFills) {
    CreateForm(OutOfOrderSettings);
    ShowOptionsPage();
    QLineEdit* start = Edit(OptionsEdit::DelayForStimulusShowupStart);
    QLineEdit* end = Edit(OptionsEdit::DelayForStimulusShowupEnd);
    LeaveBy(Leave::FocusOther, nullptr);
    for (const OptionsEdit which :
         {OptionsEdit::DelayForStimulusShowupStart, OptionsEdit::DelayForStimulusShowupEnd,
          OptionsEdit::NumberOfMeasurements}) {
        Edit(which)->setText(QStringLiteral("0"));
    }
    ShowPage("TabItemData");
    ASSERT_TRUE(messages.isEmpty());

    bool probed = false;
    const QMetaObject::Connection probe =
        QObject::connect(Edit(OptionsEdit::NumberOfMeasurements), &QLineEdit::textChanged, [&] {
            probed = true;
            start->setFocus(Qt::TabFocusReason);
            end->setFocus(Qt::TabFocusReason);
        });
    ShowPage("TabItemOptions");
    QObject::disconnect(probe);

    ASSERT_TRUE(probed);
    ASSERT_TRUE(end->hasFocus());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Values(), SettingsTriple(5000, 5000, 2000));
    EXPECT_EQ(start->text(), "5000");
    EXPECT_EQ(end->text(), "2000");

    LeaveBy(Leave::FocusOther, end);
    EXPECT_EQ(messages, QStringList{QStringLiteral("'from' time must be less than 'to' time")});
}

} // namespace
