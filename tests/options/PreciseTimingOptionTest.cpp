/*
 * Checks the precise timing switch through its check box, its status label and the settings file,
 * then runs one trial on the fallback. The label is compared as a whole text, so new wording in
 * the window needs the same change in the constants below.
 */
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "OptionsPageFixture.h"

namespace {

const QString OffStatus =
    QStringLiteral("Off: the disc shows on the 20 ms tick, times are taken in the handlers.");
// The offscreen platform has neither frame reports nor a server clock.
const QString FallbackStatus =
    QStringLiteral("In force: fallback onset (timer and repaint; no frame reports), handler "
                   "stamps (no server clock that agrees).");

// Both getters look their control up by name on each call, so they stay valid after RestartForm
// has replaced the window.
class PreciseTimingOptionTest : public OptionsPageTest {
protected:
    QCheckBox* Box() const { return Control<QCheckBox>("PreciseTimingCheckBox"); }
    QString Status() const { return Control<QLabel>("PreciseTimingStatusLabel")->text(); }
    // Needs the Options page shown first, since the click position is taken from the height the
    // layout gave the box.
    void ClickBox() {
        // Near the left edge: the box is stretched, its centre lies outside the clickable part.
        QTest::mouseClick(Box(), Qt::LeftButton, {}, QPoint(8, Box()->height() / 2));
    }
};

TEST_F(PreciseTimingOptionTest, OnByDefaultAndNotWrittenWhileOn) {
    CreateForm();
    EXPECT_TRUE(Box()->isChecked());
    EXPECT_EQ(Status(), FallbackStatus);
    Form().close();
    // The default leaves no precise_timing line; only switching it off adds one, as the next test
    // shows.
    EXPECT_EQ(SettingsFileContent(), QByteArray("[Kelvora]\r\nstimulus_color=16777215\r\n"));
}

TEST_F(PreciseTimingOptionTest, SwitchedOffOnThePageSaysSoAndHoldsAcrossARestart) {
    CreateForm();
    ShowOptionsPage();
    ClickBox();
    ASSERT_FALSE(Box()->isChecked());
    EXPECT_EQ(Status(), OffStatus);
    Form().close();
    EXPECT_EQ(SettingsFileContent(),
              QByteArray("[Kelvora]\r\nprecise_timing=0\r\nstimulus_color=16777215\r\n"));

    RestartForm();
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_EQ(Status(), OffStatus);
    ShowOptionsPage();
    ClickBox();
    EXPECT_TRUE(Box()->isChecked());
    EXPECT_EQ(Status(), FallbackStatus);
}

// The fallback shows the circle from its own timer at the due moment, whatever the 20 ms tick
// does, and the trial records its times.
TEST_F(PreciseTimingOptionTest, FallbackShowsTheCircleAndTheTrialRecords) {
    // Equal bounds leave the delay a single value, well within the time the wait below allows.
    CreateForm("precise_timing=1\ndelay_for_stimulus_showup_start=30\n"
               "delay_for_stimulus_showup_end=30\n");
    ShowPage("TabItemExperiment");
    QWidget* panel = Control("BackgroundBlackPanel");
    QWidget* circle = Control("CircleImage");
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(Form().Session().Engine().FirstButtonDown());
    // The window is never shown in this test, so isVisible would be false throughout; isHidden
    // reads the circle's own state.
    EXPECT_TRUE(circle->isHidden());
    // The wait keeps the event loop running, without which the onset timer could not fire.
    QTRY_VERIFY_WITH_TIMEOUT(Form().Session().Engine().StimulusShown(), 5000);
    EXPECT_FALSE(circle->isHidden());
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(circle->isHidden());
    QTest::mousePress(panel, Qt::RightButton, {}, QPoint(5, 5));
    // The right press completes the trial, after which the number stands at 2.
    EXPECT_EQ(Form().Session().Engine().MeasurementNumber(), 2);
    EXPECT_GT(Form().Session().Engine().StimulusTimeMs(), 0.0);
    EXPECT_GT(Form().Session().Engine().SecondButtonTimeMs(), 0.0);
}

} // namespace
