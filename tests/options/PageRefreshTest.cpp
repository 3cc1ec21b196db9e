#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "OptionsPageFixture.h"

using kelvora::OptionsEdit;

namespace {

constexpr const char* OutOfOrderSettings = "number_of_measurements=5000\n"
                                           "delay_for_stimulus_showup_start=5000\n"
                                           "delay_for_stimulus_showup_end=2000\n"
                                           "show_fixation_point=0\n";

// Values out of order and out of the edits' ranges are shown as they are, without a check; the
// boxes show the switches in force, and the Experiment page's controls follow them.
TEST_F(OptionsPageTest, ShowingThePageFillsItWithoutChecking) {
    CreateForm(OutOfOrderSettings);
    ASSERT_TRUE(Control<QCheckBox>("ShowInstructionsCheckBox")->isChecked());
    ASSERT_FALSE(Control<QCheckBox>("ShowFixationPointCheckBox")->isChecked());
    kelvora::SettingsInForce& settings = Form().Session().Settings();
    settings.SetSwitch(kelvora::SettingId::ShowInstructions, false);
    settings.SetSwitch(kelvora::SettingId::ShowFixationPoint, true);

    ShowOptionsPage();

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Edit(OptionsEdit::NumberOfMeasurements)->text(), "5000");
    EXPECT_EQ(Edit(OptionsEdit::DelayForStimulusShowupStart)->text(), "5000");
    EXPECT_EQ(Edit(OptionsEdit::DelayForStimulusShowupEnd)->text(), "2000");
    EXPECT_EQ(Values(), SettingsTriple(5000, 5000, 2000));
    EXPECT_FALSE(Control<QCheckBox>("ShowInstructionsCheckBox")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("ShowFixationPointCheckBox")->isChecked());
    EXPECT_TRUE(Control("InstructionsLabel")->isHidden());
    EXPECT_FALSE(Control("FixationPointImage")->isHidden());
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

// A click on a button of the Data page leaves the focus on that page ("Start new measurement"
// has gone on to the Experiment page, which takes it then). Opening the Options page would hand
// it to the first edit, whose check would run on the next click anywhere: with delays out of
// order from the file, a message for an edit the user never entered. The page's tab keeps it.
TEST_F(OptionsPageTest, OpeningThePageAfterADataButtonEntersNoEdit) {
    enum class Opening { TabClick, PageControl };
    for (const char* button : {"ClearDataTableButton", "CopyDataToClipboardButton"}) {
        for (const Opening opening : {Opening::TabClick, Opening::PageControl}) {
            SCOPED_TRACE(testing::Message()
                         << button << (opening == Opening::TabClick ? " tab click" : " selected"));
            CreateForm(OutOfOrderSettings);
            messages.clear();
            ShowOptionsPage();
            ShowPage("TabItemData");
            QTest::mouseClick(Control(button), Qt::LeftButton);
            auto* pages = Control<QTabWidget>("PageControl1");
            ASSERT_TRUE(pages->currentWidget()->isAncestorOf(Form().focusWidget()) ||
                        pages->currentWidget()->hasFocus());

            const int options = pages->indexOf(Control("TabItemOptions"));
            if (opening == Opening::TabClick) {
                QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                                  pages->tabBar()->tabRect(options).center());
            } else {
                ShowPage("TabItemOptions");
            }
            ASSERT_EQ(pages->currentIndex(), options);
            EXPECT_TRUE(pages->tabBar()->hasFocus());

            ClickInto(Edit(OptionsEdit::DelayForStimulusShowupEnd));
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(Values(), SettingsTriple(5000, 5000, 2000));
        }
    }
}

} // namespace
